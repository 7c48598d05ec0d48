#pragma once

#include <QStringList>
#include <QTextStream>

/// One subcommand of r4tool: its name, a one-line usage text and the function that runs it
/// with the arguments after the name. The function returns the process exit status.
struct TToolCommand {
    const char* Name;
    const char* Usage;
    int (*Run)(const QStringList& arguments, QTextStream& out, QTextStream& err);
};

/// Every subcommand, in the order in which the usage text lists them.
const std::vector<TToolCommand>& ToolCommands();
