#pragma once

#include <QIcon>
#include <QString>

enum class ToolIconKind {
    File,
    Import,
    Export,
    Clipboard,
    Tools,
    Groups,
    Graph,
    Statistics,
    Projects,
    Project,
    CurrentProject
};

/// The picture of a toolbar button: a rounded tile in the colour of its kind with a short
/// label, drawn at run time so that every button reads clearly at any size.
QIcon ToolIcon(const QString& label, ToolIconKind kind);
