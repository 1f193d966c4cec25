/*
 * Each change of place goes through Show, which sets m_shown, refills the list and the Look in
 * box, empties the name field and refreshes the buttons. OpenEntry, GoUp, GoBack and MakeFolder
 * work out a path and hand it there. An empty m_shown stands for the level above the drives, and
 * m_history is a stack of the places left behind. TakeField is the one way to a successful close:
 * it checks the name field, stores m_selected and accepts. Init has to run before Show, which
 * writes to the widgets Init creates.
 */
#include "targetdirectorydialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

#include "machinetree.h"
#include "platfile.h"

TargetDirectoryDialog::TargetDirectoryDialog(QWidget* parent, const char* name, bool modal)
    : QDialog(parent)
{
    // The widgets must exist before Show fills them; the empty path makes it list the drives.
    Init(name, modal);
    Show(QString(), false);
}

TargetDirectoryDialog::TargetDirectoryDialog(const QString& directory, const QString& /*filter*/,
                                             QWidget* parent, const char* name, bool modal)
    : QDialog(parent)
{
    Init(name, modal);
    // Here the path is passed on as given, while SetDirectory first resolves it against C:\.
    Show(directory, false);
}

TargetDirectoryDialog::~TargetDirectoryDialog() = default;

void TargetDirectoryDialog::Init(const char* name, bool modal)
{
    if (name != nullptr)
        setObjectName(QString::fromLatin1(name));
    setModal(modal);
    setFocusPolicy(Qt::StrongFocus);
    // Qt drops the filter by itself when the dialog is destroyed, so the parent may outlive it.
    if (parentWidget() != nullptr)
        parentWidget()->installEventFilter(this);

    const auto tool = [this](const char* objectName, QStyle::StandardPixmap icon) {
        auto* button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(objectName));
        button->setIcon(style()->standardIcon(icon, nullptr, this));
        button->setAutoRaise(true);
        return button;
    };
    m_lookInLabel = new QLabel(this);
    m_lookInLabel->setObjectName(QStringLiteral("lookInLabel"));
    m_lookIn = new QComboBox(this);
    m_lookIn->setObjectName(QStringLiteral("lookInCombo"));
    m_lookIn->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_lookInLabel->setBuddy(m_lookIn);
    m_up = tool("toParentButton", QStyle::SP_FileDialogToParent);
    m_back = tool("backButton", QStyle::SP_FileDialogBack);
    m_newFolder = tool("newFolderButton", QStyle::SP_FileDialogNewFolder);
    QToolButton* listMode = tool("listModeButton", QStyle::SP_FileDialogListView);
    QToolButton* detailMode = tool("detailModeButton", QStyle::SP_FileDialogDetailedView);
    // The list is the one view: neither mode button changes it.
    listMode->setCheckable(true);
    listMode->setChecked(true);
    detailMode->setCheckable(true);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("listView"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setContextMenuPolicy(Qt::NoContextMenu);
    m_list->installEventFilter(this);
    // An item view gets its mouse presses on the viewport and its keys on the list itself, so both
    // need the filter.
    m_list->viewport()->installEventFilter(this);

    m_nameLabel = new QLabel(this);
    m_nameLabel->setObjectName(QStringLiteral("fileNameLabel"));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("fileNameEdit"));
    m_name->installEventFilter(this);
    m_nameLabel->setBuddy(m_name);
    // Directories are all the chooser lists: there is no type to choose.
    m_typeLabel = new QLabel(this);
    m_typeLabel->setObjectName(QStringLiteral("fileTypeLabel"));
    m_type = new QComboBox(this);
    m_type->setObjectName(QStringLiteral("fileTypeCombo"));
    m_typeLabel->hide();
    m_type->hide();

    m_buttons = new QDialogButtonBox(QDialogButtonBox::Open | QDialogButtonBox::Cancel, Qt::Vertical, this);
    m_buttons->setObjectName(QStringLiteral("buttonBox"));
    // The default button answers Enter in the name field, so typing a path and pressing Enter
    // takes it.
    m_buttons->button(QDialogButtonBox::Open)->setDefault(true);

    auto* grid = new QGridLayout(this);
    auto* tools = new QHBoxLayout;
    tools->addWidget(m_lookIn);
    for (QToolButton* button : {m_up, m_back, m_newFolder, listMode, detailMode})
        tools->addWidget(button);
    grid->addWidget(m_lookInLabel, 0, 0);
    grid->addLayout(tools, 0, 1, 1, 2);
    grid->addWidget(m_list, 1, 0, 1, 3);
    grid->addWidget(m_nameLabel, 2, 0);
    grid->addWidget(m_name, 2, 1);
    grid->addWidget(m_buttons, 2, 2, 2, 1);
    grid->addWidget(m_typeLabel, 3, 0);
    grid->addWidget(m_type, 3, 1);
    resize(480, 320);
    setTabOrder(m_lookIn, m_list);
    setTabOrder(m_list, m_name);
    setTabOrder(m_name, m_buttons);

    // activated is sent for a user's choice only; the clear() and setCurrentIndex() inside Show
    // therefore do not call Show again.
    connect(m_lookIn, &QComboBox::activated, this,
            [this](int index) { Show(m_lookIn->itemData(index).toString(), true); });
    connect(m_up, &QToolButton::clicked, this, [this] { GoUp(); });
    connect(m_back, &QToolButton::clicked, this, [this] { GoBack(); });
    connect(m_newFolder, &QToolButton::clicked, this, [this] { MakeFolder(); });
    // item->text() is a copy, which matters because Show deletes the item while the name is still
    // in use.
    connect(m_list, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) { OpenEntry(item->text()); });
    // Clearing the list reports a null current item, hence the check. A real one is copied to the
    // name field, whether the user or MakeFolder made it current.
    connect(m_list, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        if (item != nullptr)
            m_name->setText(item->text());
    });
    connect(m_name, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
    // Open leads to TakeField rather than straight to accept(), so a refused directory leaves the
    // dialog open.
    connect(m_buttons, &QDialogButtonBox::accepted, this, [this] { TakeField(); });
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

bool TargetDirectoryDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == nullptr || event == nullptr)
        return true;
    if (event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
        return true;
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Delete && IsDeleteBlocked())
            return true;
        // Enter on an entry opens it, as a double click does; Open takes
        // what the name field says.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && watched == m_list && m_list->currentItem() != nullptr
            && m_list->currentItem()->isSelected()) {
            OpenEntry(m_list->currentItem()->text());
            // Swallowing the key keeps it from also pressing the default button, which would close
            // the dialog on the directory being opened.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool TargetDirectoryDialog::IsDeleteBlocked() const
{
    // fileListBox serves only to tell whether its window is active; the selection is read from
    // m_list. Until the controller has set it, Delete is not blocked.
    if (fileListBox == nullptr || !fileListBox->isActiveWindow())
        return false;
    return !m_list->selectedItems().isEmpty();
}

void TargetDirectoryDialog::SetLabelText(Label label, const QString& text)
{
    switch (label) {
    case LookIn:
        m_lookInLabel->setText(text);
        break;
    case DirectoryName:
        m_nameLabel->setText(text);
        break;
    case FileType:
        m_typeLabel->setText(text);
        break;
    case Accept:
        m_buttons->button(QDialogButtonBox::Open)->setText(text);
        break;
    case Reject:
        m_buttons->button(QDialogButtonBox::Cancel)->setText(text);
        break;
    }
}

QString TargetDirectoryDialog::LabelText(Label label) const
{
    switch (label) {
    case LookIn:
        return m_lookInLabel->text();
    case DirectoryName:
        return m_nameLabel->text();
    case FileType:
        return m_typeLabel->text();
    case Accept:
        return m_buttons->button(QDialogButtonBox::Open)->text();
    case Reject:
        return m_buttons->button(QDialogButtonBox::Cancel)->text();
    }
    return QString();
}

void TargetDirectoryDialog::SetDirectory(const QString& dir)
{
    // The history goes before Show runs, because Show ends in UpdateButtons, which enables Back by
    // it. The old selection goes too, so a cancelled dialog reports an empty one.
    m_history.clear();
    m_selected.clear();
    Show(machinetree::Resolve(QStringLiteral("C:\\"), dir), false);
    // As the toolkit's dialog does, it opens with the name field to type in.
    m_name->setFocus();
}

// Climbs from dir to the nearest directory that exists and shows that. If C:\A exists and C:\A\B
// does not, asking for C:\A\B shows C:\A; when the climb ends in an empty path, the drives are
// listed. With remember set, the place left is kept for Back.
void TargetDirectoryDialog::Show(const QString& dir, bool remember)
{
    QString at = dir;
    while (!at.isEmpty() && !machinetree::IsDirectory(at))
        at = machinetree::Parent(at);
    // Compared after the climb and before m_shown changes: landing on the same place again adds no
    // step to the history.
    if (remember && at != m_shown)
        m_history.append(m_shown);
    m_shown = at;

    const QStringList drives = machinetree::Drives();
    m_list->clear();
    const QStringList entries = m_shown.isEmpty() ? drives : machinetree::Subdirectories(m_shown);
    const QIcon icon = style()->standardIcon(m_shown.isEmpty() ? QStyle::SP_DriveHDIcon : QStyle::SP_DirIcon,
                                             nullptr, this);
    for (const QString& entry : entries)
        m_list->addItem(new QListWidgetItem(icon, entry));

    // Look in: every drive, the shown one with the directories down to the
    // one shown.
    m_lookIn->clear();
    const QStringList chain = machinetree::Ancestors(m_shown);
    for (const QString& drive : drives) {
        const bool here = !chain.isEmpty() && chain.first().compare(drive, Qt::CaseInsensitive) == 0;
        // An item of three characters, such as C:\, is a drive root and gets the drive icon.
        for (const QString& item : here ? chain : QStringList{drive})
            m_lookIn->addItem(style()->standardIcon(item.size() == 3 ? QStyle::SP_DriveHDIcon : QStyle::SP_DirIcon),
                              item, item);
    }
    // At the drive level no item matches the empty path; findData gives -1 and the box shows no
    // choice.
    m_lookIn->setCurrentIndex(m_lookIn->findData(m_shown));
    m_name->clear();
    // Called outright because clearing a field that is already empty sends no textChanged.
    UpdateButtons();
}

void TargetDirectoryDialog::OpenEntry(const QString& name)
{
    // At the drive level the entry is already a full path such as C:\, so there is nothing to
    // resolve it against.
    Show(m_shown.isEmpty() ? name : machinetree::Resolve(m_shown, name), true);
}

void TargetDirectoryDialog::GoUp()
{
    if (!m_shown.isEmpty())
        Show(machinetree::Parent(m_shown), true);
}

void TargetDirectoryDialog::GoBack()
{
    if (m_history.isEmpty())
        return;
    const QString previous = m_history.takeLast();
    Show(previous, false);
}

void TargetDirectoryDialog::MakeFolder()
{
    // The new folder is the one the name field names, made where it says.
    const QString dir = machinetree::Resolve(m_shown, m_name->text());
    if (dir.isEmpty() || m_name->text().trimmed().isEmpty())
        return;
    // A directory that exists already is no failure: nothing is made, and it is shown and selected
    // like a new one.
    if (!machinetree::IsDirectory(dir) && plat::MakeDir(dir.toLocal8Bit().constData()) != 0) {
        QApplication::beep();
        return;
    }
    // Show empties the name field, so dir has to be worked out before this call. Selecting the
    // entry below puts the name back.
    Show(machinetree::Parent(dir), true);
    const QString name = dir.mid(dir.lastIndexOf(QLatin1Char('\\')) + 1);
    // MatchFixedString ignores case, so the entry is found even if it is listed in another case
    // than typed.
    const QList<QListWidgetItem*> found = m_list->findItems(name, Qt::MatchFixedString);
    if (!found.isEmpty())
        m_list->setCurrentItem(found.first());
}

void TargetDirectoryDialog::TakeField()
{
    const QString dir = machinetree::Resolve(m_shown, m_name->text());
    if (dir.isEmpty()) {
        QApplication::beep();
        return;
    }
    if (!machinetree::Drives().contains(dir.left(3), Qt::CaseInsensitive)) {
        if (m_missingDrive)
            m_missingDrive();
        else
            QApplication::beep();
        m_name->setFocus();
        m_name->selectAll();
        return;
    }
    // Stored before accept(), so that whoever is told of the acceptance can read it already.
    m_selected = dir;
    accept();
}

void TargetDirectoryDialog::UpdateButtons()
{
    m_up->setEnabled(!m_shown.isEmpty());
    m_back->setEnabled(!m_history.isEmpty());
    m_newFolder->setEnabled(!m_shown.isEmpty() && !m_name->text().trimmed().isEmpty());
    // At the drive level Open needs a typed name, as there is no shown directory to fall back on.
    m_buttons->button(QDialogButtonBox::Open)
        ->setEnabled(!m_shown.isEmpty() || !m_name->text().trimmed().isEmpty());
}
