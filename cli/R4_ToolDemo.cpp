// r4tool demo: writes the demo project.
#include "cli/R4_ToolCommands.h"
#include "model/R4_Objects.h"
#include "model/R4_ProjectFile.h"
#include "shell/R4_DemoProject.h"

#include <QFileInfo>

int RunDemo(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    if (arguments.size() != 1) {
        err << "usage: r4tool demo FILE\n";
        return 2;
    }
    TProject* project = CurrentProject();
    BuildDemoProject(*project);
    const QString fileName = QFileInfo(arguments.first()).absoluteFilePath();
    if (SaveProjectFile(*project, fileName) != 0) {
        err << "r4tool: cannot write " << fileName << '\n';
        return 1;
    }
    out << fileName << '\n';
    return 0;
}
