// SPDX-License-Identifier: MIT
#include "UnitWholeConfig.h"

#include "About.h"
#include "ColorSchemes.h"
#include "CommandShell.h"
#include "DialogParts.h"
#include "PlatformServices.h"
#include "Reports.h"
#include "SchemeColor.h"
#include "ShellLauncher.h"
#include "SourceEditor.h"
#include "UnitMain.h"
#include "Utf8.h"
#include "WindowAttributes.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <optional>

namespace {

// List items of one fixed height, whatever the font.
class FixedHeightDelegate : public QStyledItemDelegate {
public:
    FixedHeightDelegate(int height, QObject* parent)
        : QStyledItemDelegate(parent), height_(height) {}

    // The width still comes from the base class, so long texts keep their natural width and only
    // the height is overridden.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width(), height_};
    }

private:
    // In pixels.
    int height_;
};

// Tabs with less padding, so that the three page names fit the narrow dialog.
class CompactTabStyle final : public QProxyStyle {
public:
    // The base style is created from the application style's name, since a proxy handed a style
    // object takes ownership of it and would take the application's own. The parent matters too:
    // QWidget::setStyle does not take ownership, so the style lives as long as the object passed
    // here.
    explicit CompactTabStyle(QObject* parent) : QProxyStyle(QApplication::style()->name()) {
        setParent(parent);
    }

    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        // Only the horizontal padding of a tab is replaced; every other metric is passed on with
        // its option and widget, so the tabs otherwise look like the rest of the application.
        return metric == PM_TabBarTabHSpace ? 12 : QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// The colour list's items are painted by the dialog.
class ColorItemDelegate final : public FixedHeightDelegate {
public:
    // The 16 pixels must match the height that FormCreate passes to FitListHeight for this list,
    // or the list would be cut off or leave a gap. The form is also the delegate's parent, so
    // form_ stays valid for the delegate's life.
    explicit ColorItemDelegate(TWholeConfigForm* form)
        : FixedHeightDelegate(16, form), form_(form) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        form_->ColorListBoxDrawItem(painter, option, index.row());
    }

private:
    TWholeConfigForm* form_;
};

// A list that reports the user's clicks and key presses after it has acted on them, so that the
// handlers see the selection they made.
class ReportingListWidget final : public QListWidget {
public:
    using QListWidget::QListWidget;

    // Either callback may stay empty, in which case the event is handled as in a plain list.
    std::function<void()> afterClick;
    std::function<void()> afterKeyPress;

protected:
    // Only the left button chooses an item: another would select one without applying it.
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) {
            QListWidget::mousePressEvent(event);
        }
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // The base class goes first so that the selection is settled when the callback reads it. A
        // release of another button still reaches the base class but reports nothing.
        QListWidget::mouseReleaseEvent(event);
        if (event->button() == Qt::LeftButton && afterClick) {
            afterClick();
        }
    }
    void keyPressEvent(QKeyEvent* event) override {
        // Runs for every key, even one that moves nothing, so the callback must be harmless when
        // the selection has not changed.
        QListWidget::keyPressEvent(event);
        if (afterKeyPress) {
            afterKeyPress();
        }
    }
};

// The check list's rows are 12 pixels high where the font and the check mark fit in them, and
// as high as these need where they do not.
int CheckListItemHeight(const QListWidget* list) {
    // With a font 15 pixels high and a 13 pixel check mark the result is 15; with 10 and 11 it is
    // 12.
    return std::max({12, list->fontMetrics().height(),
                     list->style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, list)});
}

// Fixes a list's height to show every item without scrolling.
void FitListHeight(QListWidget* list, int itemHeight) {
    // Counts the items present at this moment, so it must be called after the list is filled. Six
    // items of 16 pixels in a frame 1 pixel wide give 6 * 16 + 2 * 1 = 98. The item height must be
    // the one the list's delegate reports, because the scroll bars are switched off and would not
    // reveal a row that does not fit.
    list->setFixedHeight(list->count() * itemHeight + 2 * list->frameWidth());
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// Gives a label only the look of a link: the text is plain, so QLabel itself follows nothing. The
// clicks are picked up by the dialog's eventFilter, which has to be installed on the label by the
// caller.
QLabel* NewLinkLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    QPalette colors = label->palette();
    colors.setColor(QPalette::WindowText, Qt::blue);
    label->setPalette(colors);
    QFont font = label->font();
    font.setUnderline(true);
    label->setFont(font);
    label->setCursor(Qt::PointingHandCursor);
    return label;
}

void OpenAddress(const QString& address) {
    Platform().launcher->ShellOpen(ShellRequest{ToUtf8(address), std::nullopt, std::nullopt});
}

} // namespace

// The order matters: BuildDesign creates the widgets, FormCreate fills them and fixes the lists'
// heights from their items, and only then is the dialog centred.
TWholeConfigForm::TWholeConfigForm(TStdForm* owner) : QDialog(owner, Qt::Tool) {
    BuildDesign();
    FormCreate();
    CentreOnScreen(this, owner);
}

void TWholeConfigForm::BuildDesign() {
    SetUpSettingsDialog(this, tr("全体設定"), QSize(252, 302));

    PageControl1 = new QTabWidget(this);
    // The tab bar does not own its style, so the dialog is made its parent.
    PageControl1->tabBar()->setStyle(new CompactTabStyle(this));
    TabSheetConfig1 = BuildBasicPage();
    TabSheetConfig2 = BuildDisplayPage();
    TabSheetVersion = BuildVersionPage();
    PageControl1->addTab(TabSheetConfig1, tr("基本設定"));
    PageControl1->addTab(TabSheetConfig2, tr("表示設定"));
    PageControl1->addTab(TabSheetVersion, tr("バージョン情報"));

    ButtonOK = new QPushButton(QStringLiteral("OK"), this);
    ButtonCancel = new QPushButton(QStringLiteral("Cancel"), this);
    QHBoxLayout* buttonRow = NewOkCancelRow(this, ButtonOK, ButtonCancel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 6);
    layout->setSpacing(6);
    layout->addWidget(PageControl1);
    layout->addLayout(buttonRow);
}

QWidget* TWholeConfigForm::BuildBasicPage() {
    // Created without a parent; addTab in BuildDesign hands the page to the tab widget.
    auto* page = new QWidget;
    GroupBox1 = new QGroupBox(tr("使用するウインドウ（コマンド）"), page);
    WindowCheckListBox = new QListWidget(GroupBox1);
    // Measured by the same function that FormCreate uses for the list's total height, so rows and
    // list agree.
    WindowCheckListBox->setItemDelegate(
        new FixedHeightDelegate(CheckListItemHeight(WindowCheckListBox), WindowCheckListBox));
    // Rows are ticked, not chosen, so no row is ever highlighted.
    WindowCheckListBox->setSelectionMode(QAbstractItemView::NoSelection);
    auto* groupLayout = new QVBoxLayout(GroupBox1);
    groupLayout->setContentsMargins(6, 4, 6, 6);
    groupLayout->addWidget(WindowCheckListBox);

    LabeledEditShell =
        new TLabeledEdit(tr("ユーザー用シェル (初期設定：%1)").arg(DefaultCommandShell()), page);
    LabeledEditShell->EditLabel->setWordWrap(true);
    // %F and %L are shown to the user as they stand: no arg() is applied to this text, unlike the
    // shell's caption above.
    LabeledEditEditor =
        new TLabeledEdit(tr("エディタ (%F ファイル、%L 行。空欄：既定のアプリ)"), page);
    LabeledEditEditor->EditLabel->setWordWrap(true);

    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(3);
    layout->addWidget(GroupBox1);
    layout->addSpacing(6);
    layout->addWidget(LabeledEditShell->EditLabel);
    layout->addWidget(LabeledEditShell);
    layout->addWidget(LabeledEditEditor->EditLabel);
    layout->addWidget(LabeledEditEditor);
    layout->addStretch();
    return page;
}

QWidget* TWholeConfigForm::BuildDisplayPage() {
    auto* page = new QWidget;
    RadioGroup1 = new QGroupBox(tr("カラー"), page);
    // Held in a local of the derived type because the ColorListBox member is a plain QListWidget,
    // which has no callbacks to set.
    auto* colorList = new ReportingListWidget(RadioGroup1);
    colorList->afterClick = [this] {
        ColorListBoxClick();
    };
    colorList->afterKeyPress = [this] {
        ColorListBoxKeyPress();
    };
    ColorListBox = colorList;
    ColorListBox->setItemDelegate(new ColorItemDelegate(this));
    ColorListBox->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* groupLayout = new QVBoxLayout(RadioGroup1);
    groupLayout->setContentsMargins(6, 4, 6, 6);
    groupLayout->addWidget(ColorListBox);

    ChkboxStayOnTop = new QCheckBox(tr("常に手前に表示"), page);

    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(8);
    layout->addWidget(RadioGroup1);
    layout->addWidget(ChkboxStayOnTop);
    layout->addStretch();

    // clicked is emitted for the user's actions only, so the setChecked call in FormCreate does
    // not write the value back to the main window.
    connect(ChkboxStayOnTop, &QCheckBox::clicked, this, &TWholeConfigForm::ChkboxStayOnTopClick);
    return page;
}

QWidget* TWholeConfigForm::BuildVersionPage() {
    auto* page = new QWidget;
    PanelVersion = new QFrame(page);
    PanelVersion->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);

    LabelProduct = new QLabel(About::ProductName, PanelVersion);
    QFont bold = LabelProduct->font();
    bold.setBold(true);
    LabelProduct->setFont(bold);
    LabelVersion = new QLabel(About::Version, PanelVersion);
    LabelCredit = new QLabel(About::Credit, PanelVersion);
    LabelHP = NewLinkLabel(About::HomePage, PanelVersion);
    LabelMail = NewLinkLabel(QStringLiteral("mailto: ") + About::MailAddress, PanelVersion);
    // A QLabel has no click signal, so the dialog watches the mouse events of both links in
    // eventFilter.
    LabelHP->installEventFilter(this);
    LabelMail->installEventFilter(this);

    auto* panelLayout = new QVBoxLayout(PanelVersion);
    panelLayout->setContentsMargins(12, 12, 12, 12);
    panelLayout->setSpacing(6);
    panelLayout->addWidget(LabelProduct);
    panelLayout->addWidget(LabelVersion);
    panelLayout->addSpacing(8);
    panelLayout->addWidget(LabelCredit);
    panelLayout->addSpacing(8);
    // Only the text is the link, not the blank rest of its row.
    panelLayout->addWidget(LabelHP, 0, Qt::AlignLeft);
    panelLayout->addWidget(LabelMail, 0, Qt::AlignLeft);
    panelLayout->addStretch();

    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(PanelVersion);
    return page;
}

// Fills the widgets from the main window and the settings. Row 0 of the check list is the main
// window and row n is secondary window n, an order WindowCheckListBoxClickCheck relies on.
// Likewise a row of the colour list is the colour code itself.
void TWholeConfigForm::FormCreate() {
    auto* mainItem =
        new QListWidgetItem(tr("メインウインドウ 「%1」").arg(MainForm->Title), WindowCheckListBox);
    mainItem->setCheckState(Qt::Checked);
    // The main window is listed for completeness but cannot be hidden: its row is greyed and its
    // tick cannot be changed.
    mainItem->setFlags(mainItem->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable));
    for (int n = 1; n <= MainForm->SubForms.Count(); ++n) {
        // Items counts from 0 while the windows are numbered from 1: window 1 is Items(0) and
        // stands in row 1.
        const TStdForm* window = MainForm->SubForms.Items(n - 1);
        auto* item = new QListWidgetItem(tr("ウインドウ%1 「%2」").arg(n).arg(window->Title),
                                         WindowCheckListBox);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(window->isVisible() ? Qt::Checked : Qt::Unchecked);
    }
    FitListHeight(WindowCheckListBox, CheckListItemHeight(WindowCheckListBox));
    // Connected only after the list is filled, because setFlags and setCheckState on a listed item
    // also emit itemChanged. Connected earlier, the handler would see a new row before its tick
    // was set and hide a window that was visible.
    connect(WindowCheckListBox, &QListWidget::itemChanged, this,
            &TWholeConfigForm::WindowCheckListBoxClickCheck);

    LabeledEditShell->setText(GetCommandShell(*IniFile));
    LabeledEditEditor->setText(GetEditor(*IniFile));
    ChkboxStayOnTop->setChecked(MainForm->StayOnTop);

    for (int n = 1; n <= static_cast<int>(ColorSchemes.size()); ++n) {
        // The names count from 1 and the codes from 0, so the first name stands for code 0.
        ColorListBox->addItem(tr("カラー%1").arg(n));
    }
    FitListHeight(ColorListBox, 16);
    // Selects the current scheme without applying it again: the list's callbacks answer mouse and
    // key events, not changes of selection made by code.
    ColorListBox->setCurrentRow(MainForm->ColorCode);

    PageControl1->setCurrentIndex(0);
}

// Applies every row's tick again, not just the changed one; for the others this sets the
// visibility they already have. Starts at 1 to skip the main window's row.
void TWholeConfigForm::WindowCheckListBoxClickCheck() {
    for (int i = 1; i < WindowCheckListBox->count(); ++i) {
        MainForm->SubForms.Items(i - 1)->setVisible(WindowCheckListBox->item(i)->checkState() ==
                                                    Qt::Checked);
    }
    // A window shown again opens on top of its layer, over this dialog.
    RaiseModalWindows();
}

void TWholeConfigForm::ColorListBoxClick() {
    ApplySelectedColor();
}

void TWholeConfigForm::ColorListBoxKeyPress() {
    ApplySelectedColor();
}

// The list allows a single selection, so at most one code is applied, and nothing happens when no
// row is selected. The colour takes effect at once and is not undone by Cancel.
void TWholeConfigForm::ApplySelectedColor() {
    for (int n = 0; n < ColorListBox->count(); ++n) {
        if (ColorListBox->item(n)->isSelected()) {
            MainForm->SetColorCode(n);
        }
    }
}

// Draws the whole item without the style's help: background, colour sample, name and focus
// outline. The index serves both as the list row and as the position in ColorSchemes, so the list
// must not hold more rows than there are schemes.
void TWholeConfigForm::ColorListBoxDrawItem(QPainter* canvas, const QStyleOptionViewItem& option,
                                            int index) {
    const QRect rect = option.rect;
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    // Disabled is tested before active, so a disabled list keeps its grey colours even in the
    // active window.
    const QPalette::ColorGroup group =
        !option.state.testFlag(QStyle::State_Enabled) ? QPalette::Disabled
        : option.state.testFlag(QStyle::State_Active) ? QPalette::Active
                                                      : QPalette::Inactive;
    const QColor background =
        option.palette.color(group, selected ? QPalette::Highlight : QPalette::Base);

    canvas->save();
    canvas->fillRect(rect, background);
    // In a row 16 pixels high the sample is 31 by 14, leaving one pixel of background above, below
    // and to its left. It covers left + 1 to left + 31, and the name starts at left + 42, ten
    // pixels clear of it.
    canvas->fillRect(QRect(rect.left() + 1, rect.top() + 1, 31, rect.height() - 2),
                     ToQColor(ColorSchemes[static_cast<size_t>(index)].mainBackground));
    canvas->setFont(option.font);
    canvas->setPen(
        option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    canvas->drawText(QRect(rect.left() + 42, rect.top() + 2, rect.width() - 42, rect.height() - 2),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     ColorListBox->item(index)->text());
    // A dotted outline on the item's edge, clear of the sample: the style's focus frame would
    // tint the sample with its highlight.
    if (option.state.testFlag(QStyle::State_HasFocus)) {
        canvas->setPen(
            QPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text),
                 1, Qt::DotLine));
        canvas->setBrush(Qt::NoBrush);
        // A one pixel pen draws the right and bottom lines just outside the given size, so the
        // rectangle is made one pixel smaller to keep the outline within the item.
        canvas->drawRect(rect.adjusted(0, 0, -1, -1));
    }
    // The view uses the same painter for the items that follow, so the pen, brush and font set
    // here must not carry over.
    canvas->restore();
}

void TWholeConfigForm::ChkboxStayOnTopClick() {
    MainForm->SetStayOnTop(ChkboxStayOnTop->isChecked());
}

QString TWholeConfigForm::MailUrl() {
    // The recipient is the maker's name followed by the address in angle brackets. Encoding turns
    // the separating " <" into "%20%3C" and the closing bracket into "%3E", while "@" is exempted
    // and stays readable. The result is pure ASCII, which makes fromLatin1 lossless.
    const QByteArray recipient =
        QUrl::toPercentEncoding(About::MakerName + QStringLiteral(" <") + About::MailAddress + u'>',
                                QByteArrayLiteral("@"));
    return QStringLiteral("mailto:") + QString::fromLatin1(recipient) +
           QStringLiteral("?subject=") +
           QString::fromLatin1(
               QUrl::toPercentEncoding(QCoreApplication::translate("About", About::MailSubject)));
}

void TWholeConfigForm::LabelHPClick() {
    ReportingErrors(this, [] { OpenAddress(About::HomePage); });
}

void TWholeConfigForm::LabelMailClick() {
    ReportingErrors(this, [] { OpenAddress(MailUrl()); });
}

// Turns a left button release on a link label into a click. The event is passed on to the base
// class in either case, so the labels still handle it themselves.
bool TWholeConfigForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = dynamic_cast<const QMouseEvent*>(event);
        const auto* label = qobject_cast<const QWidget*>(watched);
        // The position is relative to the label, and a pressed label keeps receiving the mouse
        // until the release. The test on its rectangle therefore lets the user cancel by dragging
        // off the link before letting go.
        if (mouse && label && mouse->button() == Qt::LeftButton &&
            label->rect().contains(mouse->position().toPoint())) {
            if (watched == LabelHP) {
                LabelHPClick();
            } else if (watched == LabelMail) {
                LabelMailClick();
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// OK, Cancel, Escape and the close button all end here through QDialog's accept and reject, so
// this one check covers every way out. When FormClose returns false the base class is not called
// and the dialog stays open with its texts intact.
void TWholeConfigForm::done(int result) {
    if (FormClose(result)) {
        QDialog::done(result);
    }
}

bool TWholeConfigForm::FormClose(int result) {
    if (result != QDialog::Accepted) {
        return true;
    }
    // The shell is stored before the editor, so an exception from the first leaves the editor
    // setting untouched.
    return ReportingErrors(this, [this] {
        SetCommandShell(*IniFile, LabeledEditShell->text());
        SetEditor(*IniFile, LabeledEditEditor->text());
    });
}
