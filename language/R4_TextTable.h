#pragma once

#include <QString>
#include <map>

/// One language's texts by number, as read from its text table file.
///
/// File format (UTF-8, one text per line): the number in decimal, one TAB, then the text
/// verbatim to the end of the line, leading and trailing blanks included. A line that starts
/// with '#' is a comment; an empty line is skipped. Inside a text a backslash starts an
/// escape: \r carriage return, \n line feed, \t tab, \\ backslash. Numbers are 0 to 65535,
/// each at most once, in ascending order.
struct TTextTable {
    std::map<int, QString> Texts;
    QString Error; ///< empty when the file was read whole; else "file:line: reason"
};

/// Reads a text table file. On the first fault it stops and fills Error.
TTextTable ReadTextTable(const QString& fileName);
