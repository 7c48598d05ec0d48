#pragma once
// What the assistant windows build alike: the headings of their pages, the welcome page and the
// row of Back, Continue and Cancel along their bottom.

class QDialog;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

/// A page heading: the label's own font in bold, scale times its size.
QLabel* AssistantHeading(QWidget* parent, double scale);

/// The welcome page of an assistant: its heading and a text under it, at the top.
QWidget* AssistantWelcomePage(QWidget* parent, double headingScale, QLabel*& heading,
                              QLabel*& text);

/// Makes the Back, Continue and Cancel buttons of the assistant (named B_Back, B_Continue and
/// B_Cancel) and returns them in a row at its right end. The caller connects them and gives
/// them their texts.
QHBoxLayout* AssistantButtonRow(QDialog& assistant, QPushButton*& back, QPushButton*& onward,
                                QPushButton*& cancel);
