#include "qvxmbox.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QShowEvent>
#include <QSpacerItem>
#include <QThread>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// Information icon: a speech bubble with the letter i, on a transparent ground.
const char* const information_xpm[] = {
"32 32 5 1",
"  c None",
". c #000000",
"+ c #999999",
"X c #FFFFFF",
"o c #0000FF",
"                                ",
"               .                ",
"          .....X.....           ",
"       ...XXXXXXXXXXX...        ",
"      .XXXXXXXXXXXXXXXXX.       ",
"     .XXXXXXXXoooXXXXXXXX.      ",
"    .XXXXXXXXXoooXXXXXXXXX.     ",
"   .XXXXXXXXXXoooXXXXXXXXXX.    ",
"  .XXXXXXXXXXXXXXXXXXXXXXXXX.   ",
"  .XXXXXXXXXXXooooXXXXXXXXXX.+  ",
"  .XXXXXXXXXXXooooXXXXXXXXXX.++ ",
"  .XXXXXXXXXXXooooXXXXXXXXXX.++ ",
" .XXXXXXXXXXXXooooXXXXXXXXXXX.+ ",
"  .XXXXXXXXXXXooooXXXXXXXXXX.++ ",
"  .XXXXXXXXXXXooooXXXXXXXXXX.+++",
"  .XXXXXXXXXXXooooXXXXXXXXXX.++ ",
"  .XXXXXXXXXXXooooXXXXXXXXXX.++ ",
"   .XXXXXXXXXXooooXXXXXXXXX.+++ ",
"    .XXXXXXXXXooooXXXXXXXX.++++ ",
"     .XXXXXXXXXXXXXXXXXXX.++++  ",
"      .XXXXXXXXXXXXXXXXX.++++   ",
"       .XXXXXXXXXXXXX...++++    ",
"       .XXX....X.....++++++     ",
"       .XX.++++.++++++++++      ",
"       .XX.++++++++++++         ",
"        ..+++    +              ",
"        .++++                   ",
"          ++                    ",
"          +                     ",
"                                ",
"                                ",
"                                "
};

} // namespace

QVXMBox::QVXMBox(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    setModal(modal);
    QPixmap icon(information_xpm);
    setObjectName(name != nullptr ? QString::fromLatin1(name) : QStringLiteral("QVXMBox"));
    resize(300, 50);
    if (parent != nullptr) {
        // Centred over the parent as it stands now; C++ division truncates
        // toward zero, also for a parent smaller than the box.
        move(parent->x() + (parent->width() - width()) / 2,
             parent->y() + (parent->height() - height()) / 2);
    }
    setWindowTitle(QStringLiteral("QVXMBox"));

    lblIcon = new QLabel(this);
    lblIcon->setObjectName(QStringLiteral("lblIcon"));
    lblIcon->setPixmap(icon);
    lblIcon->setScaledContents(true);
    lblBody = new QLabel(this);
    lblBody->setObjectName(QStringLiteral("lblBody"));
    lblBody->setText(QStringLiteral("Insert message here."));
    // Read from the line's start (the right in a right-to-left language).
    lblBody->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The text wraps within the box's width rather than widening it.
    lblBody->setWordWrap(true);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(11, 11, 11, 11);
    outer->setSpacing(6);
    outer->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding));
    auto* inner = new QVBoxLayout;
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(0);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(lblIcon);
    row->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    row->addWidget(lblBody);
    row->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    inner->addLayout(row);
    inner->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding));
    outer->addLayout(inner);
}

QVXMBox::~QVXMBox() = default;

void QVXMBox::showEvent(QShowEvent* event)
{
    // 300 wide, as tall as its text needs, centred over the parent where the
    // parent stands when the box shows (it may have moved since). Its size is
    // fixed: a window manager offers no maximise for it.
    const int height = qMax(50, layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(300)
                                                                 : layout()->totalSizeHint().height());
    setFixedSize(300, height);
    if (QWidget* over = parentWidget() != nullptr ? parentWidget()->window() : nullptr) {
        const QRect frame = over->frameGeometry();
        move(frame.x() + (frame.width() - width()) / 2, frame.y() + (frame.height() - height) / 2);
    }
    QDialog::showEvent(event);
}

void QVXMBox::ShowNow()
{
    show();
    // The caller blocks next: without the event loop the box would reach
    // the screen only once the step it announces is over.
    QElapsedTimer waited;
    waited.start();
    QWindow* handle = windowHandle();
    while (handle != nullptr && !handle->isExposed() && waited.elapsed() < 2000) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(5);
    }
    repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
