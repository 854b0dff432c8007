#pragma once

#include "task.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

// Copies of tasks that keep their sharing: a task referred to from several
// places (the list, the current task, a record) is copied once, and every
// reference to it becomes a reference to that one copy.
//
// A return to a saved moment copies some 9000 tasks at 1000 listed: each
// copy with a block of its own, and a node of std::unordered_map for each,
// took most of the time of an undo. So the copies are made in blocks of
// many (each copy shares its block's ownership: a block goes with its last
// copy), and the copies are found by an open-addressed table.
class TTaskCopies {
public:
    // Room for `tasks` copies, so that making them moves none.
    void reserve(std::size_t tasks)
    {
        std::size_t size = 16;
        while (size < 2 * tasks)
            size *= 2;
        if (size > slots_.size())
            rehash(size);
        blockSize_ = std::clamp<std::size_t>(tasks, 16, maxBlock);
    }

    TTaskPtr operator()(const TTaskPtr& task)
    {
        if (!task)
            return nullptr;
        if (2 * (used_ + 1) > slots_.size())
            rehash(std::max<std::size_t>(16, 2 * slots_.size()));
        TSlot& slot = slots_[find(task.get())];
        if (!slot.copy) {
            slot.original = task.get();
            slot.copy = make(*task);
            ++used_;
        }
        return slot.copy;
    }

    // What the copies take: each task in its block, the blocks' shared
    // counts, and the names' blocks.
    std::size_t bytes() const
    {
        std::size_t bytes = blocks_ * (sizeof(TBlock) + 2 * sizeof(void*));
        bytes += slotsMade_ * sizeof(TTask);
        for (const TSlot& slot : slots_) {
            if (slot.copy && slot.copy->name.capacity() > std::string().capacity())
                bytes += slot.copy->name.capacity();
        }
        return bytes;
    }

    // The copy of a task already copied, or null.
    const TTask* copyOf(const TTask* task) const
    {
        if (slots_.empty())
            return nullptr;
        return slots_[find(task)].copy.get();
    }

private:
    struct TSlot {
        const TTask* original = nullptr;
        TTaskPtr copy;
    };
    using TBlock = std::vector<TTask>;

    std::size_t find(const TTask* task) const
    {
        const std::size_t mask = slots_.size() - 1;
        const auto key = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(task));
        std::size_t at = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 20) & mask;
        while (slots_[at].copy && slots_[at].original != task)
            at = (at + 1) & mask;
        return at;
    }

    void rehash(std::size_t size)
    {
        std::vector<TSlot> old(size);
        old.swap(slots_);
        for (TSlot& slot : old) {
            if (slot.copy)
                slots_[find(slot.original)] = std::move(slot);
        }
    }

    TTaskPtr make(const TTask& task)
    {
        if (!block_ || block_->size() == block_->capacity()) {
            auto block = std::make_shared<TBlock>();
            block->reserve(blockSize_);
            slotsMade_ += blockSize_;
            block_ = std::move(block);
            ++blocks_;
        }
        block_->push_back(task);
        return TTaskPtr(block_, &block_->back());
    }

    std::vector<TSlot> slots_;
    std::size_t used_ = 0;
    std::shared_ptr<TBlock> block_;
    // Blocks of at most this many, so that one holds little room unused.
    static constexpr std::size_t maxBlock = 1024;
    std::size_t blockSize_ = 256;
    std::size_t blocks_ = 0;
    std::size_t slotsMade_ = 0;
};
