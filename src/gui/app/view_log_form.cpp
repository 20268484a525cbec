#include "view_log_form.h"

#include "protocol/command_table.h"
#include "transport/frame_codec.h"
#include "transport/protocol_consts.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSplitter>
#include <QVBoxLayout>

namespace {
constexpr int kMinFrameLen = 7; // start, code, two length bytes, no payload, checksum, end

QString ByteHex(uint8_t b) {
    return QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
}

QString SingleByteName(uint8_t b) {
    switch (b) {
    case Bus::kPingByte:
        return QStringLiteral("ping");
    case Bus::kReadyByte:
        return QStringLiteral("ready");
    case Bus::kPresentByte:
        return QStringLiteral("present");
    default:
        return QStringLiteral("stray byte ") + ByteHex(b);
    }
}

QString FrameText(const QByteArray& frame) {
    const uint8_t code = static_cast<uint8_t>(frame.at(1));
    QString name = CommandCodeName(code);
    if (name.isEmpty())
        name = QStringLiteral("unknown code");
    const qsizetype len = FramePayload(frame).size();
    return QStringLiteral("frame %1 %2 (payload %3 byte%4)")
        .arg(ByteHex(code), name)
        .arg(len)
        .arg(len == 1 ? QString() : QStringLiteral("s"));
}

// The end (exclusive) of the valid frame starting at from, or -1. A device doubles 0x02/0x03
// inside its frames, so the first end byte is not necessarily the frame's end.
qsizetype FrameEnd(const QByteArray& bytes, qsizetype from, QByteArray* frame) {
    for (qsizetype end = from + kMinFrameLen - 1; end < bytes.size(); ++end) {
        if (static_cast<uint8_t>(bytes.at(end)) != Bus::kFrameEnd)
            continue;
        const QByteArray extracted = ExtractFrame(bytes.mid(from, end - from + 1));
        if (!extracted.isEmpty()) {
            *frame = extracted;
            return end + 1;
        }
    }
    return -1;
}

QStringList DescribeBytes(const QByteArray& bytes) {
    QStringList parts;
    qsizetype i = 0;
    while (i < bytes.size()) {
        const uint8_t b = static_cast<uint8_t>(bytes.at(i));
        if (b == Bus::kFrameStart) {
            QByteArray frame;
            const qsizetype end = FrameEnd(bytes, i, &frame);
            if (end > 0) {
                parts << FrameText(frame);
                i = end;
                continue;
            }
            const qsizetype rest = bytes.size() - i;
            parts << QStringLiteral("incomplete or damaged frame, %1 byte%2")
                         .arg(rest)
                         .arg(rest == 1 ? QString() : QStringLiteral("s"));
            break;
        }
        parts << SingleByteName(b);
        ++i;
    }
    return parts;
}

QPlainTextEdit* NewLogView(QWidget* parent) {
    auto* view = new QPlainTextEdit(parent);
    view->setReadOnly(true);
    view->setLineWrapMode(QPlainTextEdit::NoWrap);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    return view;
}
} // namespace

QString DescribeLogLine(const QString& line) {
    static const QRegularExpression format(QStringLiteral("^(send|recv) (\\d+):   ([0-9A-Fa-f]*)$"));
    const QRegularExpressionMatch m = format.match(line);
    if (!m.hasMatch() || m.captured(3).size() % 2 != 0)
        return QString();
    const QByteArray bytes = QByteArray::fromHex(m.captured(3).toLatin1());
    const QString direction = m.captured(1) == QLatin1String("send") ? QStringLiteral("PC → device")
                                                                     : QStringLiteral("device → PC");
    return direction + QStringLiteral(": ") + DescribeBytes(bytes).join(QStringLiteral(" + "));
}

TViewLogForm::TViewLogForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("View Log"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setSizeGripEnabled(false);
    resize(1040, 600);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    FLogList = NewLogView(splitter);
    FLogList->setObjectName(QStringLiteral("LogList"));
    FMeaningList = NewLogView(splitter);
    FMeaningList->setObjectName(QStringLiteral("MeaningList"));
    splitter->setSizes({470, 530});
    // The description column scrolls with the log, so each description stays beside its line.
    FMeaningList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(FLogList->verticalScrollBar(), &QScrollBar::valueChanged, FMeaningList->verticalScrollBar(),
            &QScrollBar::setValue);
    connect(FMeaningList->verticalScrollBar(), &QScrollBar::valueChanged, FLogList->verticalScrollBar(),
            &QScrollBar::setValue);

    FBtnOK = new QPushButton(QStringLiteral("&OK"), this);
    FBtnOK->setObjectName(QStringLiteral("Btn_OK"));
    FBtnOK->setDefault(true);
    FBtnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    FBtnCancel->setObjectName(QStringLiteral("Btn_Cancel"));
    FBtnCancel->hide();
    connect(FBtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(FBtnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(FBtnOK);
    buttons->addWidget(FBtnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);
}

void TViewLogForm::SetLines(const QStringList& lines) {
    QStringList meanings;
    meanings.reserve(lines.size());
    for (const QString& line : lines)
        meanings << DescribeLogLine(line);
    FLogList->setPlainText(lines.join(QLatin1Char('\n')));
    FMeaningList->setPlainText(meanings.join(QLatin1Char('\n')));
    // The newest traffic is what one looks for: the view opens at the last line.
    FLogList->moveCursor(QTextCursor::End);
    FLogList->moveCursor(QTextCursor::StartOfLine);
    ScrollToNewest();
}

void TViewLogForm::ScrollToNewest() {
    FLogList->verticalScrollBar()->setValue(FLogList->verticalScrollBar()->maximum());
}

void TViewLogForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The scroll range is known only once the view has its size.
    ScrollToNewest();
}
