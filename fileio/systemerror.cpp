#include "systemerror.h"

#include <cerrno>

std::string systemReason(int error)
{
    switch (error) {
    case ENOENT: return "нет такого файла или папки";
    case EACCES:
    case EPERM: return "нет доступа";
    case EISDIR: return "это папка";
    case ENOTDIR: return "часть пути — не папка";
    case ENOSPC: return "нет места на устройстве";
    case EDQUOT: return "превышена квота";
    case EROFS: return "файловая система только для чтения";
    case EFBIG: return "файл слишком велик";
    case EPIPE: return "читающая сторона закрыта";
    case EIO: return "ошибка ввода-вывода";
    case ENAMETOOLONG: return "слишком длинное имя";
    case ELOOP: return "слишком много символических ссылок";
    case EBADF: return "закрыт";
    case ENOMEM: return "не хватает памяти";
    case ETXTBSY: return "файл занят";
    case ENXIO: return "нет такого устройства";
    case EMFILE:
    case ENFILE: return "открыто слишком много файлов";
    case EXDEV: return "на другой файловой системе";
    case EINVAL: return "недопустимый аргумент";
    default: break;
    }
    return "системная ошибка " + std::to_string(error);
}
