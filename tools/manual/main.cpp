// vuzura-manual: turns the Markdown user manual into the PDF that Help opens.
//
//     vuzura-manual MANUAL.md OUT.pdf [--version TEXT]
//
// The PDF has a title page, a contents page with the page of every chapter and section, the
// manual itself (each chapter on a new page) and the page number in every footer but the title
// page's. Images are read relative to the Markdown file's folder and fitted to the page width.
// It needs no display: without one it runs on Qt's offscreen platform.

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextStream>
#include <QTextTable>
#include <QUrl>

#include <cmath>
#include <cstdio>

namespace {
// The document is laid out in units of 1/96 inch and scaled to the writer's resolution, so that
// font sizes in points and image pixels keep their screen proportions.
constexpr qreal kLayoutDpi = 96.0;
constexpr qreal kMarginMm = 20.0;
constexpr qreal kFooterHeight = 28.0; // layout units below the body, for the page number

struct THeading {
    int Level;
    QString Text;
    int Page; // 0-based page of the laid-out manual
};

struct TPageGeometry {
    qreal PageWidth;  // layout units
    qreal PageHeight; // layout units
    qreal Margin;     // layout units
    qreal BodyWidth() const { return PageWidth - 2 * Margin; }
    qreal BodyHeight() const { return PageHeight - 2 * Margin - kFooterHeight; }
};

void Fail(const QString& text) {
    std::fprintf(stderr, "vuzura-manual: %s\n", qPrintable(text));
    std::exit(1);
}

// Loads every image the Markdown names into the document and sizes it to fit the body.
void FitImages(QTextDocument& doc, const QDir& base, const TPageGeometry& page) {
    struct TImageAt {
        int Position;
        QTextImageFormat Format;
    };
    QList<TImageAt> images;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().isImageFormat())
                for (int i = 0; i < fragment.length(); ++i)
                    images.append({fragment.position() + i, fragment.charFormat().toImageFormat()});
        }
    for (TImageAt& at : images) {
        const QString name = at.Format.name();
        const QString file = QDir::isAbsolutePath(name) ? name : base.filePath(name);
        QImage image(file);
        if (image.isNull())
            Fail(QStringLiteral("cannot read the image \"%1\"").arg(file));
        doc.addResource(QTextDocument::ImageResource, QUrl(name), image);
        // Screenshots are shown at three quarters of their pixel size, never wider than the body
        // nor taller than two thirds of a page.
        qreal scale = 0.75;
        scale = std::min(scale, page.BodyWidth() / image.width());
        scale = std::min(scale, page.BodyHeight() * 2 / 3 / image.height());
        at.Format.setWidth(image.width() * scale);
        at.Format.setHeight(image.height() * scale);
        QTextCursor cursor(&doc);
        cursor.setPosition(at.Position);
        cursor.setPosition(at.Position + 1, QTextCursor::KeepAnchor);
        cursor.setCharFormat(at.Format);
    }
}

// Every chapter but the first starts on a new page.
void BreakBeforeChapters(QTextDocument& doc) {
    bool first = true;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().headingLevel() != 1)
            continue;
        if (!first) {
            QTextBlockFormat format = block.blockFormat();
            format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            QTextCursor(block).setBlockFormat(format);
        }
        first = false;
    }
}

// A heading left at the foot of a page, with the first lines of its text on the next, moves to the
// next page with them. Each move shifts what follows, so the check runs until nothing moves.
void KeepHeadingsWithText(QTextDocument& doc, qreal bodyHeight) {
    constexpr qreal kRoomBelowHeading = 60.0; // about three lines of text
    for (int pass = 0; pass < 100; ++pass) {
        doc.pageCount(); // finishes the layout, which otherwise goes on lazily behind an edit
        bool moved = false;
        for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
            QTextBlockFormat format = block.blockFormat();
            if (format.headingLevel() < 1 || format.pageBreakPolicy() == QTextFormat::PageBreak_AlwaysBefore)
                continue;
            const QRectF rect = doc.documentLayout()->blockBoundingRect(block);
            const qreal page = std::floor(rect.top() / bodyHeight);
            const qreal pageEnd = (page + 1) * bodyHeight;
            // A picture too tall for the rest of the page leaves its heading behind. (Blocks in
            // tables have positions of their own cell, so only plain blocks are compared.)
            const QTextBlock next = block.next();
            const bool nextElsewhere = next.isValid() && !QTextCursor(next).currentTable() &&
                                       next.layout()->lineCount() > 0 &&
                                       std::floor((doc.documentLayout()->blockBoundingRect(next).top() +
                                                   next.layout()->lineAt(0).rect().bottom() - 1) /
                                                  bodyHeight) > page;
            if (pageEnd - rect.bottom() < kRoomBelowHeading || nextElsewhere) {
                format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
                QTextCursor(block).setBlockFormat(format);
                moved = true;
                break;
            }
        }
        if (!moved)
            return;
    }
}

QList<THeading> HeadingPages(const QTextDocument& doc, qreal bodyHeight) {
    QList<THeading> headings;
    QAbstractTextDocumentLayout* layout = doc.documentLayout();
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        if (level < 1 || level > 2)
            continue;
        const qreal top = layout->blockBoundingRect(block).top();
        headings.append({level, block.text().trimmed(), static_cast<int>(std::floor(top / bodyHeight))});
    }
    return headings;
}

// Text drawn straight on the page: sized in layout units, as the painter scales them to the
// writer's resolution (a point size would be scaled twice).
QFont Font(qreal points, bool bold = false) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(qRound(points * kLayoutDpi / 72.0));
    font.setBold(bold);
    return font;
}

class TPdfPages {
public:
    TPdfPages(QPdfWriter& writer, const TPageGeometry& geometry)
        : FWriter(writer), FGeometry(geometry), FPainter(&writer) {
        const qreal scale = writer.resolution() / kLayoutDpi;
        FPainter.scale(scale, scale);
    }
    bool IsActive() const { return FPainter.isActive(); }
    QPainter& Painter() { return FPainter; }

    // Starts the next page (the first one is open already); numbered pages get their footer.
    void NextPage(bool numbered) {
        if (FPageNo > 0)
            FWriter.newPage();
        ++FPageNo;
        if (!numbered)
            return;
        FPainter.save();
        FPainter.setFont(Font(8));
        FPainter.setPen(Qt::darkGray);
        const qreal y = FGeometry.PageHeight - FGeometry.Margin - kFooterHeight / 2;
        const QRectF footer(FGeometry.Margin, y, FGeometry.BodyWidth(), kFooterHeight);
        FPainter.drawLine(QPointF(FGeometry.Margin, y), QPointF(FGeometry.Margin + FGeometry.BodyWidth(), y));
        FPainter.drawText(footer, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("VE-Vuzura user manual"));
        FPainter.drawText(footer, Qt::AlignRight | Qt::AlignVCenter, QString::number(FPageNo));
        FPainter.restore();
    }
    int PageNo() const { return FPageNo; }

private:
    QPdfWriter& FWriter;
    TPageGeometry FGeometry;
    QPainter FPainter;
    int FPageNo = 0;
};

void DrawTitlePage(TPdfPages& pages, const TPageGeometry& g, const QString& version) {
    QPainter& p = pages.Painter();
    const QRectF body(g.Margin, g.Margin, g.BodyWidth(), g.BodyHeight());
    p.setFont(Font(36, true));
    p.drawText(QRectF(body.left(), body.top() + body.height() * 0.28, body.width(), 80), Qt::AlignHCenter,
               QStringLiteral("VE-Vuzura"));
    p.setFont(Font(18));
    p.drawText(QRectF(body.left(), body.top() + body.height() * 0.28 + 80, body.width(), 40),
               Qt::AlignHCenter, QStringLiteral("User manual"));
    p.setFont(Font(11));
    p.drawText(
        QRectF(body.left(), body.top() + body.height() * 0.28 + 140, body.width(), 80),
        Qt::AlignHCenter | Qt::TextWordWrap,
        QStringLiteral("Configuring the intercom, lift and network devices of an RS-485 installation bus"));
    if (!version.isEmpty()) {
        p.setFont(Font(10));
        p.drawText(QRectF(body.left(), body.bottom() - 40, body.width(), 30), Qt::AlignHCenter,
                   QStringLiteral("Version %1").arg(version));
    }
}

// Lines of the contents: title, its chapters and sections with dotted leaders to their pages.
constexpr qreal kContentsTitleHeight = 60.0;
qreal ContentsLineHeight(const QList<THeading>&) {
    return QFontMetricsF(Font(10.5, true)).height() * 1.45;
}

int ContentsPageCount(const QList<THeading>& headings, const TPageGeometry& g) {
    const qreal perPageFirst =
        std::floor((g.BodyHeight() - kContentsTitleHeight) / ContentsLineHeight(headings));
    const qreal perPage = std::floor(g.BodyHeight() / ContentsLineHeight(headings));
    const int n = static_cast<int>(headings.size());
    if (n <= perPageFirst)
        return 1;
    return 1 + static_cast<int>(std::ceil((n - perPageFirst) / perPage));
}

void DrawContents(TPdfPages& pages, const TPageGeometry& g, const QList<THeading>& headings,
                  int firstManualPage) {
    QPainter& p = pages.Painter();
    const qreal lineHeight = ContentsLineHeight(headings);
    pages.NextPage(true);
    p.setFont(Font(20, true));
    p.drawText(QRectF(g.Margin, g.Margin, g.BodyWidth(), kContentsTitleHeight), Qt::AlignLeft | Qt::AlignTop,
               QStringLiteral("Contents"));
    qreal y = g.Margin + kContentsTitleHeight;
    for (const THeading& heading : headings) {
        if (y + lineHeight > g.Margin + g.BodyHeight()) {
            pages.NextPage(true);
            y = g.Margin;
        }
        const QFont font = heading.Level == 1 ? Font(10.5, true) : Font(10);
        p.setFont(font);
        const QFontMetricsF metrics(font);
        const qreal indent = heading.Level == 1 ? 0 : 18;
        const QString number = QString::number(firstManualPage + heading.Page);
        const qreal numberWidth = metrics.horizontalAdvance(number);
        const qreal right = g.Margin + g.BodyWidth();
        const qreal baseline = y + metrics.ascent();
        const QString text = metrics.elidedText(heading.Text, Qt::ElideRight, g.BodyWidth() - indent - 60);
        p.drawText(QPointF(g.Margin + indent, baseline), text);
        p.drawText(QPointF(right - numberWidth, baseline), number);
        const qreal dotsFrom = g.Margin + indent + metrics.horizontalAdvance(text) + 6;
        const qreal dotsTo = right - numberWidth - 6;
        const qreal dot = metrics.horizontalAdvance(QLatin1Char('.'));
        QString dots;
        for (qreal x = dotsFrom; x + dot < dotsTo; x += dot)
            dots += QLatin1Char('.');
        p.drawText(QPointF(dotsTo - metrics.horizontalAdvance(dots), baseline), dots);
        y += lineHeight;
    }
}
} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString version;
    const int versionAt = args.indexOf(QStringLiteral("--version"));
    if (versionAt >= 0 && versionAt + 1 < args.size()) {
        version = args.at(versionAt + 1);
        args.remove(versionAt, 2);
    }
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: vuzura-manual MANUAL.md OUT.pdf [--version TEXT]\n");
        return 2;
    }
    const QString input = args.at(0);
    const QString output = args.at(1);

    QFile file(input);
    if (!file.open(QIODevice::ReadOnly))
        Fail(QStringLiteral("cannot read \"%1\": %2").arg(input, file.errorString()));
    const QString markdown = QString::fromUtf8(file.readAll());
    const QDir base = QFileInfo(input).absoluteDir();

    QPdfWriter writer(output);
    writer.setResolution(300);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    writer.setTitle(QStringLiteral("VE-Vuzura user manual"));
    writer.setCreator(QStringLiteral("vuzura-manual"));

    const QSizeF pageMm = QPageSize(QPageSize::A4).size(QPageSize::Millimeter);
    const TPageGeometry geometry{pageMm.width() / 25.4 * kLayoutDpi, pageMm.height() / 25.4 * kLayoutDpi,
                                 kMarginMm / 25.4 * kLayoutDpi};

    QTextDocument doc;
    QFont bodyFont(QStringLiteral("DejaVu Sans"));
    bodyFont.setPointSizeF(10);
    doc.setDefaultFont(bodyFont);
    doc.setBaseUrl(QUrl::fromLocalFile(base.absolutePath() + QLatin1Char('/')));
    doc.setMarkdown(markdown);
    doc.setPageSize(QSizeF(geometry.BodyWidth(), geometry.BodyHeight()));
    FitImages(doc, base, geometry);
    BreakBeforeChapters(doc);
    KeepHeadingsWithText(doc, geometry.BodyHeight());
    doc.pageCount(); // finishes laying the document out on its pages
    const QList<THeading> headings = HeadingPages(doc, geometry.BodyHeight());
    if (headings.isEmpty())
        Fail(QStringLiteral("\"%1\" has no chapters").arg(input));

    // Page 1 is the title, then the contents, then the manual.
    const int contentsPages = ContentsPageCount(headings, geometry);
    const int firstManualPage = 2 + contentsPages;

    TPdfPages pages(writer, geometry);
    if (!pages.IsActive())
        Fail(QStringLiteral("cannot write \"%1\"").arg(output));
    pages.NextPage(false);
    DrawTitlePage(pages, geometry, version);
    DrawContents(pages, geometry, headings, firstManualPage);

    QPainter& p = pages.Painter();
    const int manualPages = doc.pageCount();
    for (int i = 0; i < manualPages; ++i) {
        pages.NextPage(true);
        p.save();
        p.translate(geometry.Margin, geometry.Margin - i * geometry.BodyHeight());
        const QRectF view(0, i * geometry.BodyHeight(), geometry.BodyWidth(), geometry.BodyHeight());
        p.setClipRect(view);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = view;
        context.palette.setColor(QPalette::Text, Qt::black);
        doc.documentLayout()->draw(&p, context);
        p.restore();
    }
    p.end();
    std::printf("%s: %d pages, %d in the contents\n", qPrintable(output), pages.PageNo(),
                static_cast<int>(headings.size()));
    return 0;
}
