#pragma once

// Commissioning reports and printed lists. Both are HTML made here from the model's field tables
// and the lists' grid descriptions (every text escaped), laid out by QTextDocument on the pages of
// a PDF writer or a printer, with a header line on every page and "Page n of m" in every footer.
// A password is never written out: the report says whether it is set.

#include "tables/list_grid.h"

#include <QString>
#include <optional>
#include <vector>

class QPagedPaintDevice;
class TBaseDevice;
struct TParamField;

// One list of a model as a report shows it: its heading and its grid description, bound to the
// model's class.
struct TReportList {
    QString Heading;
    TListGrid Grid;
};
std::vector<TReportList> ReportLists(const TBaseDevice& device);

// A parameter's value as the report shows it: the item text of a list, set / not set for a
// password, the number or the text otherwise.
QString ReportParamValue(const TBaseDevice& device, const TParamField& field);

// A list as an HTML table: the visible columns' captions, then one row per entry.
QString ListTableHtml(const TListGrid& grid, const TListRows& rows);

// The line at the top of every page of a printed list or a report: project, type, serial number.
QString PageHeaderText(const TBaseDevice& device);

struct TReportExtras {
    // The provisioning run's result line for this station; none outside a run.
    std::optional<QString> Result;
};

// The whole report of a station as HTML.
QString ReportHtml(const TBaseDevice& device, const TReportExtras& extras = {});

// Lays the HTML out on the device's pages (its page layout as it stands) with the header line on
// every page and the page number in every footer. False when the device cannot be painted on.
bool PaintPagedHtml(const QString& html, QPagedPaintDevice& device, const QString& header);

// The report as a PDF file (A4); false when the file cannot be written.
bool WriteReportPdf(const TBaseDevice& device, const QString& path, const TReportExtras& extras = {});

// The file name of a station's report in a folder of reports: its serial number, with every
// character a file name cannot carry replaced.
QString ReportFileName(const TBaseDevice& device);
