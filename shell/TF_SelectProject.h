#pragma once

#include <QDialog>
#include <vector>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class TProject;

/// The information shown for a project in the project selection: name, author, date, the
/// size of the project and its description, one line each.
QString ProjectInfoText(const TProject& project);

/// Picks one open project other than the one to leave out. Created for each use.
class TF_SelectProject : public QDialog {
    Q_OBJECT
public:
    TF_SelectProject(const TProject* leaveOut, QWidget* parent = nullptr);

    /// The project chosen with Ok, nullptr before.
    TProject* Chosen() const { return ChosenProject; }
    /// The projects offered, in the order of the open projects.
    const std::vector<TProject*>& Offered() const { return OfferedProjects; }

    QLabel* L_Projects;
    QListWidget* LB_Projects;
    QPlainTextEdit* M_Info;
    QPushButton* B_Ok;
    QPushButton* B_Cancel;

private:
    void ShowInfo(int row);

    std::vector<TProject*> OfferedProjects;
    TProject* ChosenProject = nullptr;
};
