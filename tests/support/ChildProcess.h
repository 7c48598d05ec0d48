#pragma once
// Tests that need a second process (file locks, a save killed half-way) run the test program
// itself as the child: "TEST_PROGRAM --child NAME ARGUMENTS...". A test file registers its
// child routines by name; the test main runs the one asked for instead of the tests.

#include <QCoreApplication>
#include <QStringList>
#include <map>
#include <string>

using TChildMain = int (*)(const QStringList& arguments);

inline std::map<std::string, TChildMain>& ChildMains() {
    static std::map<std::string, TChildMain> mains;
    return mains;
}

/// Registers a child routine; use at namespace scope: `const bool r = RegisterChild(...)`.
inline bool RegisterChild(const char* name, TChildMain main) {
    ChildMains()[name] = main;
    return true;
}

/// The exit status of the child routine named on the command line, -1 when none is asked.
inline int RunRequestedChild() {
    QStringList arguments = QCoreApplication::arguments();
    const qsizetype flag = arguments.indexOf(QStringLiteral("--child"));
    if (flag < 0 || flag + 1 >= arguments.size()) {
        return -1;
    }
    const auto found = ChildMains().find(arguments.at(flag + 1).toStdString());
    return found == ChildMains().end() ? 3 : found->second(arguments.mid(flag + 2));
}

/// Arguments that start this test program as the named child.
inline QStringList ChildArguments(const char* name, const QStringList& arguments) {
    return QStringList{QStringLiteral("--child"), QString::fromLatin1(name)} + arguments;
}
