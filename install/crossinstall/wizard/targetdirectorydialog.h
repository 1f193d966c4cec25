// TargetDirectoryDialog: the directory chooser of the settings page. It
// shows the machine's drives and directories only, in Windows form
// (machinetree.h), never the host's file system: the toolkit's file dialog
// could show nothing else. Its children keep the names of that dialog's
// ("lookInCombo", "listView", "fileNameEdit", "buttonBox", the tool buttons),
// and it lets the user delete or rename nothing: right-button presses on
// the parent and on the list are swallowed, and the Delete key while an
// entry is selected in the active dialog. Open accepts the directory named
// in the name field (resolved beside the one shown) or else the one shown;
// Enter or a double click on an entry opens it. A directory on a drive the
// machine does not have is refused and the chooser stays.
#pragma once

#include <QDialog>
#include <QStringList>
#include <functional>

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QToolButton;

class TargetDirectoryDialog : public QDialog {
public:
    TargetDirectoryDialog(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false);
    // The dialog opened on directory; the filter is for files, which the
    // chooser never lists.
    TargetDirectoryDialog(const QString& directory, const QString& filter, QWidget* parent = nullptr,
                          const char* name = nullptr, bool modal = false);
    ~TargetDirectoryDialog() override;

    bool eventFilter(QObject* watched, QEvent* event) override;
    bool IsDeleteBlocked() const;

    enum Label { LookIn, DirectoryName, FileType, Accept, Reject };
    void SetLabelText(Label label, const QString& text);
    QString LabelText(Label label) const;

    // Shows dir (Windows form); one that is not there shows its nearest
    // existing ancestor, one off every drive the list of drives.
    void SetDirectory(const QString& dir);
    // The directory shown; empty while the list holds the drives.
    QString Directory() const { return m_shown; }
    // What Open accepted last, in full Windows form.
    QString SelectedDirectory() const { return m_selected; }

    // Says why Open refused a directory whose drive the machine lacks (a
    // box in the run's language); without it the refusal is a beep.
    void SetMissingDriveNotice(std::function<void()> notice) { m_missingDrive = std::move(notice); }

    // The list of entries; set by the controller that localises the dialog.
    QWidget* fileListBox = nullptr;

private:
    void Init(const char* name, bool modal);
    void Show(const QString& dir, bool remember);
    void OpenEntry(const QString& name);
    void GoUp();
    void GoBack();
    void MakeFolder();
    void TakeField();
    void UpdateButtons();

    QLabel* m_lookInLabel = nullptr;
    QComboBox* m_lookIn = nullptr;
    QToolButton* m_up = nullptr;
    QToolButton* m_back = nullptr;
    QToolButton* m_newFolder = nullptr;
    QListWidget* m_list = nullptr;
    QLabel* m_nameLabel = nullptr;
    QLineEdit* m_name = nullptr;
    QLabel* m_typeLabel = nullptr;
    QComboBox* m_type = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
    QString m_shown;
    QString m_selected;
    QStringList m_history;
    std::function<void()> m_missingDrive;
};
