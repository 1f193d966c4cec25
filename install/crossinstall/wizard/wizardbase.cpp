#include "wizardbase.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "accesskeys.h"
#include "buttontextwrap.h"

namespace {

// The box layout that holds the widget, looked for from layout down.
QBoxLayout* BoxHolding(QLayout* layout, QWidget* widget)
{
    if (layout == nullptr)
        return nullptr;
    auto* box = qobject_cast<QBoxLayout*>(layout);
    if (box != nullptr && box->indexOf(widget) >= 0)
        return box;
    for (int i = 0; i < layout->count(); ++i) {
        if (QBoxLayout* found = BoxHolding(layout->itemAt(i)->layout(), widget))
            return found;
    }
    return nullptr;
}

// A text whose row holds nothing but spacers and pictures gets the row's
// room: its spacers grow too, and without a stretch of its own the text
// would get a share of the room only and break lines that fit.
void StretchAmongSpacers(QLabel* label)
{
    QBoxLayout* row = BoxHolding(label->parentWidget()->layout(), label);
    if (row == nullptr)
        return;
    for (int i = 0; i < row->count(); ++i) {
        QLayoutItem* item = row->itemAt(i);
        const auto* other = qobject_cast<QLabel*>(item->widget());
        if (item->spacerItem() == nullptr && other != label && (other == nullptr || other->pixmap().isNull()))
            return;
    }
    row->setStretchFactor(label, 1);
}

// The checked radio button of the choice that w belongs to, else w.
QWidget* CheckedChoice(QWidget* w)
{
    auto* radio = qobject_cast<QRadioButton*>(w);
    if (radio == nullptr || radio->isChecked() || radio->parentWidget() == nullptr)
        return w;
    for (QRadioButton* other : radio->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly)) {
        const bool sameChoice = radio->group() != nullptr ? other->group() == radio->group()
                                                          : other->group() == nullptr && other->autoExclusive();
        if (other->isChecked() && sameChoice && other->isEnabled() && other->isVisibleTo(radio->parentWidget()))
            return other;
    }
    return w;
}

} // namespace

WizardBase::WizardBase(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    if (name != nullptr)
        setObjectName(QString::fromLatin1(name));
    setModal(modal);

    m_titleLabel = new QLabel(this);
    m_titleLabel->setObjectName(QStringLiteral("wizardTitle"));
    QFont titleFont = m_titleLabel->font();
    titleFont.setBold(true);
    m_titleLabel->setFont(titleFont);
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("wizardPages"));
    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);

    m_help = new QPushButton(tr("&Help"), this);
    m_back = new QPushButton(tr("< &Back"), this);
    m_next = new QPushButton(tr("&Next >"), this);
    m_finish = new QPushButton(tr("&Finish"), this);
    m_cancel = new QPushButton(tr("Cancel"), this);
    m_help->setObjectName(QStringLiteral("help"));
    m_back->setObjectName(QStringLiteral("back"));
    m_next->setObjectName(QStringLiteral("next"));
    m_finish->setObjectName(QStringLiteral("finish"));
    m_cancel->setObjectName(QStringLiteral("cancel"));
    m_next->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_help);
    buttons->addStretch(1);
    buttons->addWidget(m_back);
    buttons->addWidget(m_next);
    buttons->addWidget(m_finish);
    buttons->addSpacing(6);
    buttons->addWidget(m_cancel);

    auto* column = new QVBoxLayout(this);
    column->addWidget(m_titleLabel);
    column->addWidget(m_stack, 1);
    column->addWidget(rule);
    column->addLayout(buttons);

    connect(m_back, &QPushButton::clicked, this, [this] { back(); });
    connect(m_next, &QPushButton::clicked, this, [this] { next(); });
    connect(m_help, &QPushButton::clicked, this, [this] { help(); });
    connect(m_finish, &QPushButton::clicked, this, &QDialog::accept);
    // String form on purpose: controllers remove it by the same signature.
    connect(m_cancel, SIGNAL(clicked()), this, SLOT(reject()));
    // A button turned off or hidden while it has the focus would hand it to
    // the next one in the chain, which may be Cancel: the page takes it.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget*) {
        auto* button = qobject_cast<QAbstractButton*>(old);
        if (button != nullptr && isVisible() && isAncestorOf(button)
            && (!button->isEnabled() || !button->isVisibleTo(this)))
            placeFocus();
    });
    updateButtons();
}

WizardBase::~WizardBase() = default;

void WizardBase::addPage(QWidget* page, const QString& title)
{
    if (page == nullptr || find(page) != nullptr)
        return;
    // The window itself is no tab stop (its form may make it one): a Tab
    // that lands on it shows nothing.
    setFocusPolicy(Qt::NoFocus);
    // Labels are read, not operated: a Tab stop on one shows nothing. Every
    // text wraps at the width the page has, so that the window keeps the
    // form's width in every language; the header's text is centred in it.
    for (QLabel* label : page->findChildren<QLabel*>()) {
        label->setFocusPolicy(Qt::NoFocus);
        if (label->pixmap().isNull()) {
            label->setWordWrap(true);
            // A wrapped label asks for little width: it takes the row's room
            // before breaking a line that would fit.
            QSizePolicy policy = label->sizePolicy();
            policy.setHorizontalPolicy(QSizePolicy::Expanding);
            label->setSizePolicy(policy);
            StretchAmongSpacers(label);
        }
        if (label->pixmap().isNull() && qobject_cast<QFrame*>(label->parentWidget()) != nullptr
            && label->parentWidget() != page) {
            label->setAlignment(Qt::AlignCenter);
            label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        }
    }
    // A choice's text wraps as well: the window keeps its width.
    for (QAbstractButton* button : page->findChildren<QAbstractButton*>()) {
        if (qobject_cast<QRadioButton*>(button) != nullptr || qobject_cast<QCheckBox*>(button) != nullptr)
            ButtonTextWrap::Attach(button);
    }
    Page entry;
    entry.widget = page;
    entry.title = title;
    m_pages.append(entry);
    m_stack->addWidget(page);
    if (m_current == nullptr)
        showPage(page);
    else
        updateButtons();
}

void WizardBase::removePage(QWidget* page)
{
    int index = indexOf(page);
    if (index < 0)
        return;
    QWidget* show = nullptr;
    if (page == m_current) {
        int to = appropriateFrom(index + 1, 1);
        if (to < 0)
            to = appropriateFrom(index - 1, -1);
        show = to >= 0 ? m_pages[to].widget : nullptr;
    }
    m_pages.removeAt(index);
    m_stack->removeWidget(page);
    page->setParent(this);
    page->hide();
    if (page == m_current) {
        m_current = nullptr;
        if (show != nullptr)
            showPage(show);
    }
    updateButtons();
}

QWidget* WizardBase::page(int index) const
{
    return index >= 0 && index < m_pages.size() ? m_pages[index].widget : nullptr;
}

int WizardBase::indexOf(QWidget* page) const
{
    for (int i = 0; i < m_pages.size(); ++i) {
        if (m_pages[i].widget == page)
            return i;
    }
    return -1;
}

QWidget* WizardBase::currentPage() const
{
    return m_current;
}

void WizardBase::setAppropriate(QWidget* page, bool appropriate)
{
    setPageFlag(page, &Page::appropriate, appropriate);
}

bool WizardBase::appropriate(QWidget* page) const
{
    const Page* p = find(page);
    return p != nullptr && p->appropriate;
}

void WizardBase::setTitle(QWidget* page, const QString& title)
{
    if (Page* p = find(page)) {
        p->title = title;
        if (page == m_current)
            m_titleLabel->setText(title);
    }
}

QString WizardBase::title(QWidget* page) const
{
    const Page* p = find(page);
    return p != nullptr ? p->title : QString();
}

void WizardBase::setBackEnabled(QWidget* page, bool enable)
{
    setPageFlag(page, &Page::backEnabled, enable);
}

void WizardBase::setNextEnabled(QWidget* page, bool enable)
{
    setPageFlag(page, &Page::nextEnabled, enable);
}

void WizardBase::setFinishEnabled(QWidget* page, bool enable)
{
    setPageFlag(page, &Page::finishEnabled, enable);
}

void WizardBase::setHelpEnabled(QWidget* page, bool enable)
{
    setPageFlag(page, &Page::helpEnabled, enable);
}

void WizardBase::showPage(QWidget* page)
{
    const Page* p = find(page);
    if (p == nullptr)
        return;
    m_current = page;
    m_stack->setCurrentWidget(page);
    m_titleLabel->setText(p->title);
    updateButtons();
    freeAccessKeys();
    placeFocus();
    emit selected(p->title);
}

void WizardBase::next()
{
    advance();
}

void WizardBase::back()
{
    retreat();
}

void WizardBase::help()
{
    emit helpClicked();
}

void WizardBase::advance()
{
    int to = appropriateFrom(indexOf(m_current) + 1, 1);
    if (to >= 0)
        showPage(m_pages[to].widget);
}

void WizardBase::retreat()
{
    int from = indexOf(m_current);
    if (from <= 0)
        return;
    int to = appropriateFrom(from - 1, -1);
    if (to >= 0)
        showPage(m_pages[to].widget);
}

void WizardBase::updateButtons()
{
    setButtonStates();
}

void WizardBase::placeFocus()
{
    if (m_current == nullptr)
        return;
    // The focus is drawn from the first page on, not only once the user
    // has pressed Tab: a person sees where a key goes before pressing it.
    setAttribute(Qt::WA_KeyboardFocusChange);
    // The page's first control that Tab reaches, else the button that
    // moves on; never Cancel. A push button of the page is no first
    // control: Enter there would press it rather than move on.
    for (QWidget* w = nextInFocusChain(); w != nullptr && w != this; w = w->nextInFocusChain()) {
        if (m_current->isAncestorOf(w) && qobject_cast<QPushButton*>(w) == nullptr
            && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isEnabled()
            && w->isVisibleTo(m_current)) {
            // A choice shows its focus on the checked answer: Space there
            // keeps the answer rather than flipping it.
            CheckedChoice(w)->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    // As a Tab does: any other reason would turn the focus's drawing off.
    for (QPushButton* button : {m_finish, m_next, m_back}) {
        if (button->isEnabled() && !button->isHidden()) {
            button->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void WizardBase::freeAccessKeys()
{
    if (m_current == nullptr)
        return;
    // The wizard's buttons keep their keys; the page's controls give way.
    QSet<QChar> taken;
    for (QPushButton* button : {m_help, m_back, m_next, m_finish, m_cancel}) {
        if (!button->isHidden())
            taken.insert(AccessKey(button->text()));
    }
    for (QAbstractButton* button : m_current->findChildren<QAbstractButton*>()) {
        const QString text = WithFreeAccessKey(button->text(), taken);
        if (text != button->text())
            button->setText(text);
        taken.insert(AccessKey(text));
    }
    taken.remove(QChar());
}

void WizardBase::setButtonStates()
{
    const Page* p = find(m_current);
    if (p == nullptr) {
        m_back->setEnabled(false);
        m_next->setEnabled(false);
        m_finish->setVisible(false);
        return;
    }
    int index = indexOf(m_current);
    bool later = appropriateFrom(index + 1, 1) >= 0;
    bool earlier = index > 0 && appropriateFrom(index - 1, -1) >= 0;
    m_back->setEnabled(p->backEnabled && earlier);
    m_next->setEnabled(p->nextEnabled && later);
    m_finish->setVisible(p->finishEnabled);
    m_finish->setEnabled(p->finishEnabled);
    // On the last page Finish takes Next's place.
    m_next->setVisible(later || !p->finishEnabled);
    m_help->setEnabled(p->helpEnabled);
    // Enter presses the button that moves on.
    m_finish->setDefault(p->finishEnabled && !m_next->isVisible());
    m_next->setDefault(!m_finish->isDefault());
}

void WizardBase::setPageFlag(QWidget* page, bool Page::*flag, bool value)
{
    if (Page* p = find(page)) {
        p->*flag = value;
        updateButtons();
    }
}

WizardBase::Page* WizardBase::find(QWidget* page)
{
    for (Page& p : m_pages) {
        if (p.widget == page)
            return &p;
    }
    return nullptr;
}

const WizardBase::Page* WizardBase::find(QWidget* page) const
{
    return const_cast<WizardBase*>(this)->find(page);
}

int WizardBase::appropriateFrom(int index, int step) const
{
    for (int i = index; i >= 0 && i < m_pages.size(); i += step) {
        if (m_pages[i].appropriate)
            return i;
    }
    return -1;
}
