#pragma once

#include <QColor>
#include <QLineF>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// The template model: what a ".rpt" file says, before any data is seen.
// Every length is in twips (1/1440 inch), measured from the top-left corner
// of the section (objects) or of the paper (margins).
namespace report {

enum class SectionKind { ReportHeader, PageHeader, GroupHeader, Details, GroupFooter, PageFooter, ReportFooter };

// The numbers the report object's Kind() gives; 5 marks a sub-report.
enum class ObjectKind { Field = 1, Text = 2, Line = 3, Box = 4, Subreport = 5, Picture = 6, Special = 7 };

enum class Align { Left, Center, Right };
// Continued prints "(segue)" on a group header printed again at the top of
// a new page, and nothing on its first printing.
enum class SpecialField { PageNumber, PageCount, PageNofM, PrintDate, Continued };
enum class ValueFormat { Auto, Text, Date, DateTime, Number, YesNo };

struct TextStyle {
    QString family;
    double size = 9; // points
    bool bold = false;
    bool italic = false;
    Align align = Align::Left;
    QColor color = Qt::black;
};

struct ReportDefinition;

struct ObjectDef {
    ObjectKind kind = ObjectKind::Text;
    QString name;
    QRectF rect;            // every kind but lines
    QLineF line;            // lines
    double penWidth = 15;   // lines and box borders; 0: no border
    QColor fill;            // boxes; invalid: not filled
    QString text;           // text objects; may hold "{?Name}" parameters
    QString field;          // fields and pictures: the column name
    ValueFormat format = ValueFormat::Auto;
    int decimals = 2;
    SpecialField special = SpecialField::PageNumber;
    TextStyle style;
    bool canGrow = false;   // text and fields: grow downwards instead of cutting
    // Text and fields in a box that cannot grow: smaller type, down to
    // minSize points, until the whole text fits; below that it grows.
    bool canShrink = false;
    double minSize = 6;
    std::shared_ptr<const ReportDefinition> subreport;
};

struct SectionDef {
    SectionKind kind = SectionKind::Details;
    QString name;
    double height = 0;
    QString groupField;     // group header and footer
    int columns = 1;        // details: labels across the page
    double columnWidth = 0; // 0: the body width shared evenly
    double columnGap = 0;
    bool newPageAfter = false;
    // Group headers: printed again, below the page header, on every page
    // the group continues on.
    bool repeatOnNewPage = false;
    std::vector<ObjectDef> objects;
};

struct PageSetup {
    QPageSize::PageSizeId paper = QPageSize::A4;
    int orientation = 1; // 1 portrait, 2 landscape
    double left = 567, top = 567, right = 567, bottom = 567;
};

struct ReportDefinition {
    QString name;
    PageSetup page;
    QStringList parameters; // plain names: "Data" for "{?Data}"
    std::vector<SectionDef> sections;
};

} // namespace report
