#include "platform/vcl/StopBox.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QFontDatabase>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QTextDocument>
#include <QtMath>
#include <algorithm>

namespace {

// A plain text that wraps at word boundaries, and inside a word only where
// the word alone is wider than the line.
class WrappedText : public QWidget {
public:
    WrappedText(const QString& text, const QWidget& like, QWidget* parent) : QWidget(parent) {
        setFont(like.font());
        setContentsMargins(like.contentsMargins());
        setForegroundRole(like.foregroundRole());
        document_.setDocumentMargin(0);
        document_.setDefaultFont(font());
        QTextOption option = document_.defaultTextOption();
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        document_.setDefaultTextOption(option);
        document_.setPlainText(text);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        const QMargins m = contentsMargins();
        document_.setTextWidth(std::max(width - m.left() - m.right(), 1));
        return qCeil(document_.size().height()) + m.top() + m.bottom();
    }
    QSize sizeHint() const override {
        document_.setTextWidth(-1);
        const QMargins m = contentsMargins();
        const int width = qCeil(document_.idealWidth()) + m.left() + m.right();
        return {width, heightForWidth(width)};
    }
    // Any character may begin a line.
    QSize minimumSizeHint() const override {
        const QMargins m = contentsMargins();
        return {fontMetrics().maxWidth() + m.left() + m.right(), fontMetrics().lineSpacing() + m.top() + m.bottom()};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QRect area = contentsRect();
        document_.setTextWidth(area.width());
        painter.translate(area.topLeft());
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette = palette();
        context.palette.setColor(QPalette::Text, palette().color(foregroundRole()));
        context.clip = QRectF(0, 0, area.width(), area.height());
        painter.setClipRect(context.clip);
        document_.documentLayout()->draw(&painter, context);
    }

private:
    mutable QTextDocument document_;
};

// A window manager's title bar holds, beside the caption, the window's
// icon or menu and up to three buttons, each about as wide as the bar is
// high.
constexpr int kTitleBarButtons = 4;

}  // namespace

StopBox::StopBox(const QString& caption, const QString& text, QWidget* parent)
    : QMessageBox(QMessageBox::Critical, caption, QString(), QMessageBox::Ok, parent) {
    // A close button and no minimise or maximise button.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setTextFormat(Qt::PlainText);
    setText(text);
    setWindowModality(Qt::ApplicationModal);
}

void StopBox::showEvent(QShowEvent* event) {
    QMessageBox::showEvent(event);  // sizes the box for its text
    Fit();
}

bool StopBox::event(QEvent* event) {
    const bool handled = QMessageBox::event(event);  // sizes the box anew on a layout request
    if (event->type() == QEvent::LayoutRequest && isVisible()) Fit();
    return handled;
}

int StopBox::CaptionWidth() const {
    // Window managers mostly draw the caption bold.
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    const int button = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    return QFontMetrics(font).horizontalAdvance(windowTitle()) + kTitleBarButtons * button;
}

void StopBox::Fit() {
    if (!wrapped_) {
        textWidth_ = width();
        // The message box wraps its text at word boundaries only: a word
        // wider than the box would run off its right edge. The same text
        // then goes to a view that breaks such a word; the box's own label
        // keeps the text (QMessageBox::text, copying) but is not shown.
        auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        if (label && layout() && layout()->totalMinimumSize().width() > width()) {
            wrapped_ = new WrappedText(label->text(), *label, this);
            delete layout()->replaceWidget(label, wrapped_);
            label->hide();
            wrapped_->show();
        }
    }
    const QRect screen = this->screen()->availableGeometry();
    const int frame = frameGeometry().width() - this->width();
    const int width = std::min(std::max(textWidth_, CaptionWidth()), screen.width() - frame);
    const int height = layout() && layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width)
                                                                 : this->height();
    if (size() != QSize(width, height)) setFixedSize(width, height);
    // The box was placed before it had its size: keep it on the screen.
    const QRect placed = frameGeometry();
    const int left = std::max(screen.left(), std::min(placed.left(), screen.right() + 1 - placed.width()));
    if (left != placed.left()) move(left, placed.top());
}
