#include "unit1.h"

// TODO(open): replaced by the scenario opener
void TForm1::openScenarioFile(const QString& path)
{
    Q_UNUSED(path);
}
