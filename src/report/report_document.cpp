/*
 * Builds a device report as HTML and paints it page by page into a PDF. ReportHtml puts together a
 * table of device facts, an optional result line, one caption/value table per parameter page and
 * one table per list of the device type, escaping every text it inserts. PaintPagedHtml lays that
 * HTML out with a QTextDocument in fixed 1/96-inch units and cuts it into body-height pages framed
 * by a running header and a page-number footer. WriteReportPdf connects these to an A4 QPdfWriter,
 * and ReportFileName derives a file name from the serial number.
 */
#include "report_document.h"

#include "devices/device_types.h"
#include "devices/door_devices.h"
#include "devices/garv_device.h"
#include "devices/lift_devices.h"
#include "devices/switch_device.h"
#include "i18n/messages.h"
#include "operations/list_csv.h"
#include "operations/list_grids.h"

#include <QDateTime>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextDocument>
#include <algorithm>
#include <typeindex>

namespace {
// Pages are laid out in units of 1/96 inch and scaled to the device's resolution, so that the
// same report has the same look on a PDF writer and on any printer.
constexpr qreal kLayoutDpi = 96.0;
// Header and footer bands, reserved at the top and bottom of every page in layout units; 26 units
// is about 6.9 mm.
constexpr qreal kHeaderHeight = 26.0;
constexpr qreal kFooterHeight = 26.0;
// Margin on all four sides of the page, applied by WriteReportPdf.
constexpr qreal kMarginMm = 15.0;
constexpr qreal kBodyPoints = 9.0;

QString Esc(const QString& text) {
    return text.toHtmlEscaped();
}

QFont PixelFont(qreal points, bool bold = false) {
    QFont font(QStringLiteral("DejaVu Sans"));
    // The size is given in layout pixels, not points, because the painter is scaled: 9 points
    // becomes 12 pixels, which the scale turns back into 9 points on any device.
    font.setPixelSize(qRound(points * kLayoutDpi / 72.0));
    font.setBold(bold);
    return font;
}

// Opening shared by every report table: full width with collapsed grey borders.
const QString kTableStart =
    QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\" "
                   "style=\"border-collapse: collapse; border-color: #888888;\">");

// A two-column table of caption and value.
QString PairTable(const QList<std::pair<QString, QString>>& pairs) {
    QString html = kTableStart;
    // Caption and value are both escaped, so a "<" in a value prints as written.
    for (const auto& [caption, value] : pairs)
        html += QStringLiteral("<tr><td width=\"40%\">%1</td><td>%2</td></tr>").arg(Esc(caption), Esc(value));
    return html + QStringLiteral("</table>");
}

QString ParamPagesHtml(const TBaseDevice& device) {
    const TParamFields& fields = device.ParamFields();
    // The common tabs in the parameter frame's order, then a type's own in table order.
    QList<const TParamPage*> pages;
    // A field is shown only when it has a page and a visible control.
    const auto shown = [](const TParamField& f) { return f.Page && f.Control != TParamControl::None; };
    // Common pages come first, and only when at least one shown field is on them, so an empty
    // common tab adds no heading.
    for (const TParamPage* page : {&ParamPage::General, &ParamPage::Password, &ParamPage::Advanced})
        if (std::any_of(fields.begin(), fields.end(),
                        [&](const TParamField& f) { return shown(f) && f.Page == page; }))
            pages << page;
    // Each other page follows in the order of its first shown field; contains keeps every page to
    // one entry.
    for (const TParamField& f : fields)
        if (shown(f) && !pages.contains(f.Page))
            pages << f.Page;
    QString html;
    for (const TParamPage* page : pages) {
        QList<std::pair<QString, QString>> pairs;
        for (const TParamField& f : fields)
            if (shown(f) && f.Page == page)
                pairs.append({f.Caption, ReportParamValue(device, f)});
        html += QStringLiteral("<h3>%1</h3>").arg(Esc(QString::fromUtf8(page->Caption))) + PairTable(pairs);
    }
    return html;
}
} // namespace

std::vector<TReportList> ReportLists(const TBaseDevice& device) {
    std::vector<TReportList> lists;
    // A device of unknown type gives no lists, so its report has no list sections.
    if (const TDeviceTypeInfo* type = FindDeviceType(device))
        for (const TListInfo& list : type->Lists)
            lists.push_back({list.FileElement, ProjectListGrid(device, list)});
    return lists;
}

QString ReportParamValue(const TBaseDevice& device, const TParamField& field) {
    // A password is never printed: a text password counts as set when it is not empty, a numeric
    // one when it is not zero.
    if (field.Page == &ParamPage::Password) {
        const bool set =
            field.Type == TParamType::Text ? !field.GetText(device).isEmpty() : field.GetInt(device) != 0;
        return GetMsg(set ? Msg::PasswordSet : Msg::PasswordNotSet);
    }
    if (field.Type == TParamType::Text)
        return field.GetText(device);
    const int value = field.GetInt(device);
    // A combo field prints the item text for its value; a value with no item (ItemOfValue below
    // zero) falls through to the number.
    if (field.Control == TParamControl::Combo) {
        const int item = field.ItemOfValue(value);
        if (item >= 0)
            return field.ItemTexts().at(item);
    }
    return QString::number(value);
}

QString ListTableHtml(const TListGrid& grid, const TListRows& rows) {
    QString html = kTableStart + QStringLiteral("<thead><tr>");
    QList<int> shown;
    // shown keeps the grid indices of the visible columns, so row cells are read by the grid's own
    // index: columns [A, hidden B, C] give [0, 2].
    for (size_t c = 0; c < grid.Columns.size(); ++c) {
        const TListColumn& column = grid.Columns[c];
        if (!column.Visible)
            continue;
        shown << static_cast<int>(c);
        // A column without a caption is headed by its field name.
        html += QStringLiteral("<th bgcolor=\"#e8e8e8\">%1</th>")
                    .arg(Esc(column.Caption.isEmpty() ? column.Field : column.Caption));
    }
    html += QStringLiteral("</tr></thead>");
    for (const TListRow& row : rows) {
        html += QStringLiteral("<tr>");
        for (int c : shown)
            html += QStringLiteral("<td>%1</td>").arg(Esc(row.value(c).toString()));
        html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</table>");
}

QString PageHeaderText(const TBaseDevice& device) {
    QStringList parts;
    if (!device.ProjectName().isEmpty())
        parts << device.ProjectName();
    parts << device.DeviceTypeText();
    if (!device.Serial().isEmpty())
        parts << device.Serial();
    // An empty project name or serial is left out; the device type always appears. Parts are
    // joined by an en dash between double spaces.
    return parts.join(QStringLiteral("  \u2013  "));
}

QString ReportHtml(const TBaseDevice& device, const TReportExtras& extras) {
    QString html = QStringLiteral("<html><body><h2>%1</h2>").arg(Esc(GetMsg(Msg::ReportTitle)));
    html += PairTable({
        {GetMsg(Msg::ReportDate), QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"))},
        {GetMsg(Msg::ReportProgramVersion), QStringLiteral(VUZURA_PROGRAM_VERSION)},
        {GetMsg(Msg::ReportDeviceType), device.DeviceTypeText()},
        {QStringLiteral("Model"), device.Model()},
        {QStringLiteral("Serial No."), device.Serial()},
        {QStringLiteral("Software Version"), device.SoftVersion()},
        {QStringLiteral("Hardware Version"), device.HDVersion()},
        {QStringLiteral("Project Name"), device.ProjectName()},
        {QStringLiteral("Block Name"), device.DeviceName()},
    });
    // The result line is added only when extras carries one.
    if (extras.Result)
        html +=
            QStringLiteral("<p><b>%1:</b> %2</p>").arg(Esc(GetMsg(Msg::ReportResult)), Esc(*extras.Result));
    html += ParamPagesHtml(device);
    for (const TReportList& list : ReportLists(device))
        html += QStringLiteral("<h3>%1</h3>").arg(Esc(list.Heading)) +
                ListTableHtml(list.Grid, list.Grid.ModelRows ? list.Grid.ModelRows(&device) : TListRows());
    return html + QStringLiteral("</body></html>");
}

bool PaintPagedHtml(const QString& html, QPagedPaintDevice& device, const QString& header) {
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    // The painter's origin is the top left of the page's printable area.
    const QRect paintRect = device.pageLayout().paintRectPixels(device.logicalDpiX());
    // At 300 dpi the scale is 3.125, so all page arithmetic below is in 1/96-inch units.
    const qreal scale = device.logicalDpiX() / kLayoutDpi;
    painter.scale(scale, scale);
    const qreal width = paintRect.width() / scale;
    // A4 with 15 mm margins leaves 267 mm, about 1009 units; minus header and footer that is about
    // 957 units of body per page.
    const qreal bodyHeight = paintRect.height() / scale - kHeaderHeight - kFooterHeight;

    QTextDocument doc;
    doc.setDefaultFont(PixelFont(kBodyPoints));
    doc.setHtml(html);
    // Setting the page size makes QTextDocument paginate at bodyHeight, so pageCount is the number
    // of report pages.
    doc.setPageSize(QSizeF(width, bodyHeight));
    const int pages = doc.pageCount();
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            device.newPage();
        painter.save();
        painter.setFont(PixelFont(8));
        painter.setPen(Qt::darkGray);
        painter.drawText(QRectF(0, 0, width, kHeaderHeight - 6), Qt::AlignLeft | Qt::AlignVCenter, header);
        painter.drawLine(QPointF(0, kHeaderHeight - 4), QPointF(width, kHeaderHeight - 4));
        const qreal footerTop = kHeaderHeight + bodyHeight;
        painter.drawLine(QPointF(0, footerTop + 4), QPointF(width, footerTop + 4));
        painter.drawText(QRectF(0, footerTop + 6, width, kFooterHeight - 6),
                         Qt::AlignRight | Qt::AlignVCenter,
                         GetMsg(Msg::ReportPageOf).arg(page + 1).arg(pages));
        painter.restore();

        painter.save();
        // The document is one long column: translating up by page * bodyHeight and clipping to
        // that slice draws only this page's part below the header. For the second page, with
        // bodyHeight 957, content from 957 to 1914 is drawn starting at y = 26.
        painter.translate(0, kHeaderHeight - page * bodyHeight);
        doc.drawContents(&painter, QRectF(0, page * bodyHeight, width, bodyHeight));
        painter.restore();
    }
    // The result of end is returned, so a device that fails to finish is reported to the caller.
    return painter.end();
}

bool WriteReportPdf(const TBaseDevice& device, const QString& path, const TReportExtras& extras) {
    QPdfWriter writer(path);
    // The resolution sets the logicalDpiX that PaintPagedHtml scales by; the layout in mm does not
    // depend on it.
    writer.setResolution(300);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
                                     QPageLayout::Millimeter));
    writer.setTitle(GetMsg(Msg::ReportTitle) + QStringLiteral(" ") + device.Serial());
    writer.setCreator(QStringLiteral("VE-Vuzura"));
    return PaintPagedHtml(ReportHtml(device, extras), writer, PageHeaderText(device));
}

QString ReportFileName(const TBaseDevice& device) {
    QString name = device.Serial().trimmed();
    // Every character other than letters, digits, dot, underscore and hyphen becomes "_": serial
    // "AB 12/3" becomes "AB_12_3".
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9._-]")), QStringLiteral("_"));
    // An empty name, or one starting with a dot, gets the device type text and "_" put in front.
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
        name.prepend(device.DeviceTypeText() + QLatin1Char('_'));
    return name + QStringLiteral(".pdf");
}
