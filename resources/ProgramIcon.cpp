#include "resources/ProgramIcon.h"

#include <QtCore/qglobal.h>

void RegisterProgramIcon() {
    // A static library's resources register only when asked to.
    Q_INIT_RESOURCE(resources);
}
