/*
 * Turns template XML into the ReportDefinition model in one forward pass, checking values as it
 * meets them and throwing Error on the first one it rejects. Both entry points end in a Reader
 * built for that call, which descends from report body to section to object, each level filling
 * its part of the model from the current element's attributes before moving on to its children. A
 * sub-report goes back through the same body code with narrower rules. The stream position is
 * shared by every step, so the order of reads matters throughout.
 */
#include "platform/report/TemplateReader.h"

#include "platform/report/ReportError.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace report {

namespace {

// Good for one document, since the stream it holds is used up by read(). Each method that takes an
// element starts on its start tag and must leave the stream on its end tag; otherwise the caller's
// readNextStartElement() would skip siblings or end its loop too early.
class Reader {
public:
    Reader(const QByteArray &xml, const QString &sourceName) : m_xml(xml), m_source(sourceName) {}

    std::shared_ptr<ReportDefinition> read()
    {
        // Empty input and input broken before its first tag also end here, because
        // readNextStartElement() returns false for them.
        if (!m_xml.readNextStartElement() || m_xml.name() != u"report")
            fail(QStringLiteral("manca l'elemento <report>"));
        // Only the font family and size are set for the whole report; every object's style starts
        // from this one.
        TextStyle base;
        base.family = text(QStringLiteral("font"), QStringLiteral("DejaVu Sans"));
        base.size = number(QStringLiteral("size"), 9);
        auto definition = std::make_shared<ReportDefinition>();
        definition->name = text(QStringLiteral("name"), QString());
        readReportBody(*definition, base, false);
        // readNextStartElement() returns false both at an end tag and on malformed XML, so a
        // broken file looks like a body that ended early. Without this check a half-read template
        // would be returned as complete.
        if (m_xml.hasError())
            fail(m_xml.errorString());
        return definition;
    }

private:
    // The line reported is where the stream stands now, so a check should run before the stream
    // moves past the element it concerns.
    [[noreturn]] void fail(const QString &what) const
    {
        throw Error(QStringLiteral("Il modello di stampa \"%1\" non è valido (riga %2): %3")
                        .arg(m_source)
                        .arg(m_xml.lineNumber())
                        .arg(what));
    }

    // The fallback stands in for an absent attribute only; one written as empty comes back empty.
    QString text(const QString &name, const QString &fallback) const
    {
        const auto attributes = m_xml.attributes();
        return attributes.hasAttribute(name) ? attributes.value(name).toString() : fallback;
    }

    double number(const QString &name, double fallback) const
    {
        const QString raw = text(name, QString());
        if (raw.isEmpty())
            return fallback;
        bool ok = false;
        const double value = raw.toDouble(&ok);
        if (!ok)
            fail(QStringLiteral("l'attributo \"%1\" non è un numero: \"%2\"").arg(name, raw));
        return value;
    }

    // Fails only when the attribute is absent; one that is present but empty gives 0 through
    // number().
    double required(const QString &name) const
    {
        if (!m_xml.attributes().hasAttribute(name))
            fail(QStringLiteral("manca l'attributo \"%1\" di <%2>").arg(name, m_xml.name().toString()));
        return number(name, 0);
    }

    // Absent means false, but an empty value fails, unlike in number() and choice(). Letter case
    // counts: "True" is refused.
    bool flag(const QString &name) const
    {
        const QString raw = text(name, QStringLiteral("false"));
        if (raw != u"true" && raw != u"false")
            fail(QStringLiteral("l'attributo \"%1\" vale true o false, non \"%2\"").arg(name, raw));
        return raw == u"true";
    }

    // Looks the attribute up in a table of allowed words, matching letter case exactly. Absent or
    // empty gives the fallback, and any other word outside the table fails.
    template <typename T>
    T choice(const QString &name, const QHash<QString, T> &choices, T fallback) const
    {
        const QString raw = text(name, QString());
        if (raw.isEmpty())
            return fallback;
        const auto found = choices.constFind(raw);
        if (found == choices.constEnd())
            fail(QStringLiteral("valore \"%1\" non ammesso per \"%2\"").arg(raw, name));
        return *found;
    }

    void readReportBody(ReportDefinition &definition, const TextStyle &base, bool subreport)
    {
        while (m_xml.readNextStartElement()) {
            // A view into the stream's own data, good only until the stream advances, so it is
            // compared and quoted before any further read.
            const auto element = m_xml.name();
            if (element == u"page" && !subreport)
                readPage(definition.page);
            else if (element == u"parameter" && !subreport)
                readParameter(definition);
            else if (element == u"section")
                definition.sections.push_back(readSection(base, subreport));
            else
                fail(QStringLiteral("elemento <%1> non ammesso qui").arg(element.toString()));
        }
        // Runs after the loop because it needs the full list of sections.
        checkGroups(definition);
    }

    void readPage(PageSetup &page)
    {
        static const QHash<QString, QPageSize::PageSizeId> papers{
            {QStringLiteral("A3"), QPageSize::A3}, {QStringLiteral("A4"), QPageSize::A4},
            {QStringLiteral("A5"), QPageSize::A5}, {QStringLiteral("Letter"), QPageSize::Letter},
            {QStringLiteral("Legal"), QPageSize::Legal}};
        static const QHash<QString, int> orientations{{QStringLiteral("portrait"), 1},
                                                      {QStringLiteral("landscape"), 2}};
        page.paper = choice(QStringLiteral("paper"), papers, QPageSize::A4);
        page.orientation = choice(QStringLiteral("orientation"), orientations, 1);
        // A margin left out keeps the value already in `page`, which starts at 567 twips, about 1
        // cm.
        page.left = number(QStringLiteral("left"), page.left);
        page.top = number(QStringLiteral("top"), page.top);
        page.right = number(QStringLiteral("right"), page.right);
        page.bottom = number(QStringLiteral("bottom"), page.bottom);
        m_xml.skipCurrentElement();
    }

    // Names are kept in file order, repeated ones included.
    void readParameter(ReportDefinition &definition)
    {
        const QString name = text(QStringLiteral("name"), QString());
        if (name.isEmpty())
            fail(QStringLiteral("un parametro senza nome"));
        definition.parameters.append(name);
        m_xml.skipCurrentElement();
    }

    SectionDef readSection(const TextStyle &base, bool subreport)
    {
        static const QHash<QString, SectionKind> kinds{
            {QStringLiteral("reportHeader"), SectionKind::ReportHeader},
            {QStringLiteral("pageHeader"), SectionKind::PageHeader},
            {QStringLiteral("groupHeader"), SectionKind::GroupHeader},
            {QStringLiteral("details"), SectionKind::Details},
            {QStringLiteral("groupFooter"), SectionKind::GroupFooter},
            {QStringLiteral("pageFooter"), SectionKind::PageFooter},
            {QStringLiteral("reportFooter"), SectionKind::ReportFooter}};
        // A section without a "kind" is a details section.
        SectionDef section;
        section.kind = choice(QStringLiteral("kind"), kinds, SectionKind::Details);
        // A sub-report prints inside its object on the page of its parent,
        // so it has no pages of its own to head.
        if (subreport && (section.kind == SectionKind::PageHeader || section.kind == SectionKind::PageFooter))
            fail(QStringLiteral("un sottoreport non ha intestazione né piè di pagina"));
        section.name = text(QStringLiteral("name"), QString());
        section.height = required(QStringLiteral("height"));
        section.groupField = text(QStringLiteral("field"), QString());
        const bool grouped = section.kind == SectionKind::GroupHeader || section.kind == SectionKind::GroupFooter;
        if (grouped && section.groupField.isEmpty())
            fail(QStringLiteral("una sezione di gruppo senza il campo \"field\""));
        // The fraction is dropped before the check: 2.7 gives 2 columns, while 0.5 gives 0 and
        // fails.
        section.columns = int(number(QStringLiteral("columns"), 1));
        if (section.columns < 1)
            fail(QStringLiteral("\"columns\" vale almeno 1"));
        section.columnWidth = number(QStringLiteral("columnWidth"), 0);
        section.columnGap = number(QStringLiteral("columnGap"), 0);
        section.newPageAfter = flag(QStringLiteral("newPageAfter"));
        section.repeatOnNewPage = flag(QStringLiteral("repeatOnNewPage"));
        if (section.repeatOnNewPage && section.kind != SectionKind::GroupHeader)
            fail(QStringLiteral("\"repeatOnNewPage\" vale solo per le intestazioni di gruppo"));
        // Every attribute of the section must be read before this loop, since moving to a child
        // replaces the attributes the stream offers. The loop also carries the stream to the
        // section's end tag.
        while (m_xml.readNextStartElement())
            section.objects.push_back(readObject(base));
        return section;
    }

    ObjectDef readObject(const TextStyle &base)
    {
        static const QHash<QString, ObjectKind> kinds{
            {QStringLiteral("field"), ObjectKind::Field}, {QStringLiteral("text"), ObjectKind::Text},
            {QStringLiteral("line"), ObjectKind::Line}, {QStringLiteral("box"), ObjectKind::Box},
            {QStringLiteral("subreport"), ObjectKind::Subreport},
            {QStringLiteral("picture"), ObjectKind::Picture},
            {QStringLiteral("special"), ObjectKind::Special}};
        const auto found = kinds.constFind(m_xml.name().toString());
        if (found == kinds.constEnd())
            fail(QStringLiteral("oggetto <%1> sconosciuto").arg(m_xml.name().toString()));
        ObjectDef object;
        object.kind = *found;
        object.name = text(QStringLiteral("name"), QString());
        // 15 twips are 1/96 inch, or 0.75 points.
        object.penWidth = number(QStringLiteral("pen"), 15);
        if (object.kind == ObjectKind::Line)
            object.line = QLineF(required(QStringLiteral("x1")), required(QStringLiteral("y1")),
                                 required(QStringLiteral("x2")), required(QStringLiteral("y2")));
        else
            object.rect = QRectF(required(QStringLiteral("x")), required(QStringLiteral("y")),
                                 required(QStringLiteral("width")), required(QStringLiteral("height")));
        object.style = readStyle(base);
        object.canGrow = flag(QStringLiteral("grow"));
        object.canShrink = flag(QStringLiteral("shrink"));
        // The default limit never exceeds the object's own type size: 9 point text may shrink to
        // 6, while 5 point text gets a limit of 5.
        object.minSize = number(QStringLiteral("minSize"), qMin(object.minSize, object.style.size));
        if (object.minSize <= 0)
            fail(QStringLiteral("\"minSize\" vale più di 0"));
        // Must come last, as it moves the stream to the object's end tag and the attributes are
        // gone after that.
        readKindDetails(object, base);
        return object;
    }

    // Family and size fall back to the report's; bold, italic and alignment start afresh for each
    // object. Without a "color" the text keeps the black of the base style.
    TextStyle readStyle(const TextStyle &base) const
    {
        static const QHash<QString, Align> aligns{{QStringLiteral("left"), Align::Left},
                                                  {QStringLiteral("center"), Align::Center},
                                                  {QStringLiteral("right"), Align::Right}};
        TextStyle style = base;
        style.family = text(QStringLiteral("font"), base.family);
        style.size = number(QStringLiteral("size"), base.size);
        style.bold = flag(QStringLiteral("bold"));
        style.italic = flag(QStringLiteral("italic"));
        style.align = choice(QStringLiteral("align"), aligns, Align::Left);
        const QString colour = text(QStringLiteral("color"), QString());
        if (!colour.isEmpty())
            style.color = colourOf(colour);
        return style;
    }

    QColor colourOf(const QString &raw) const
    {
        const QColor colour = QColor::fromString(raw);
        if (!colour.isValid())
            fail(QStringLiteral("colore \"%1\" non valido").arg(raw));
        return colour;
    }

    // Cases that `break` still stand on the start tag and need the skip at the end. Those that
    // `return` have already reached the end tag, where another skip would swallow the following
    // objects and the end of the section.
    void readKindDetails(ObjectDef &object, const TextStyle &base)
    {
        switch (object.kind) {
        case ObjectKind::Text:
            // A child element inside the text raises a stream error, which read() reports once the
            // loops have unwound.
            object.text = paragraphs(m_xml.readElementText());
            return;
        case ObjectKind::Field:
        case ObjectKind::Picture:
            // For these kinds "name" is the data column, so it moves to `field` and the object
            // itself is left unnamed.
            object.field = text(QStringLiteral("name"), QString());
            object.name.clear();
            if (object.field.isEmpty())
                fail(QStringLiteral("un campo senza il nome della colonna"));
            readFormat(object);
            break;
        case ObjectKind::Special:
            readSpecial(object);
            break;
        case ObjectKind::Box:
            // Without a "fill" the colour stays invalid, which the model takes as not filled.
            if (!text(QStringLiteral("fill"), QString()).isEmpty())
                object.fill = colourOf(text(QStringLiteral("fill"), QString()));
            break;
        case ObjectKind::Subreport:
            // Allows one level of nesting only.
            if (m_inSubreport)
                fail(QStringLiteral("un sottoreport non può contenerne un altro"));
            readSubreport(object, base);
            return;
        case ObjectKind::Line:
            break;
        }
        m_xml.skipCurrentElement();
    }

    void readFormat(ObjectDef &object)
    {
        static const QHash<QString, ValueFormat> formats{
            {QStringLiteral("text"), ValueFormat::Text}, {QStringLiteral("date"), ValueFormat::Date},
            {QStringLiteral("datetime"), ValueFormat::DateTime},
            {QStringLiteral("number"), ValueFormat::Number}, {QStringLiteral("yesno"), ValueFormat::YesNo}};
        // Auto has no word in the table: a template gets it by leaving "format" out, and writing
        // "auto" fails.
        object.format = choice(QStringLiteral("format"), formats, ValueFormat::Auto);
        object.decimals = int(number(QStringLiteral("decimals"), 2));
    }

    void readSpecial(ObjectDef &object)
    {
        static const QHash<QString, SpecialField> specials{
            {QStringLiteral("pageNumber"), SpecialField::PageNumber},
            {QStringLiteral("pageCount"), SpecialField::PageCount},
            {QStringLiteral("pageNofM"), SpecialField::PageNofM},
            {QStringLiteral("printDate"), SpecialField::PrintDate},
            {QStringLiteral("continued"), SpecialField::Continued}};
        // Checked here because choice() would quietly turn a missing kind into a page number.
        if (text(QStringLiteral("kind"), QString()).isEmpty())
            fail(QStringLiteral("un campo speciale senza \"kind\""));
        object.special = choice(QStringLiteral("kind"), specials, SpecialField::PageNumber);
    }

    void readSubreport(ObjectDef &object, const TextStyle &base)
    {
        if (object.name.isEmpty())
            fail(QStringLiteral("un sottoreport senza nome"));
        auto definition = std::make_shared<ReportDefinition>();
        definition->name = object.name;
        // Set only while the nested body is read, so that a later sub-report in the same template
        // is accepted. An Error on the way leaves it set, which does no harm because the Reader is
        // dropped with it.
        m_inSubreport = true;
        // Passes on the report's base style, so a font or size written on the <subreport> element
        // does not reach the objects inside.
        readReportBody(*definition, base, true);
        m_inSubreport = false;
        object.subreport = std::move(definition);
    }

    // A footer needs a header of the same field earlier in the file, since `headers` holds only
    // those already passed. Letter case is ignored, as in column lookups: a footer on "CLIENTE"
    // matches a header on "Cliente". A header without a footer is accepted.
    void checkGroups(const ReportDefinition &definition) const
    {
        QStringList headers;
        for (const SectionDef &section : definition.sections) {
            if (section.kind == SectionKind::GroupHeader)
                headers.append(section.groupField);
            if (section.kind == SectionKind::GroupFooter && !headers.contains(section.groupField, Qt::CaseInsensitive))
                fail(QStringLiteral("il piè di gruppo \"%1\" non ha la sua intestazione").arg(section.groupField));
        }
    }

    // Text in the template is written like prose: lines of the file run on,
    // and an empty line starts a new paragraph.
    static QString paragraphs(const QString &raw)
    {
        // The closing \s* takes in further blank lines and the next line's indent, so several
        // empty lines make one break. "Uno\n  due\n\n\n  tre" becomes "Uno due" and "tre", joined
        // by a single newline. Trimming first keeps blank lines at either end from making empty
        // paragraphs.
        static const QRegularExpression paragraphBreak(QStringLiteral("\\n[ \\t]*\\n\\s*"));
        QStringList parts = raw.trimmed().split(paragraphBreak);
        for (QString &part : parts)
            part = part.simplified();
        return parts.join(QLatin1Char('\n'));
    }

    QXmlStreamReader m_xml;
    QString m_source;
    bool m_inSubreport = false;
};

} // namespace

// `sourceName` serves only to name the template in error messages.
std::shared_ptr<ReportDefinition> readTemplate(const QByteArray &xml, const QString &sourceName)
{
    return Reader(xml, sourceName).read();
}

// Throws Error both when the file cannot be opened and when its content is refused; an empty file
// fails for lack of <report>.
std::shared_ptr<ReportDefinition> readTemplateFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Impossibile aprire il modello di stampa \"%1\": %2").arg(path, file.errorString()));
    return readTemplate(file.readAll(), path);
}

} // namespace report
