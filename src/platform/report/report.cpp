/*
 * Holds the definition of a report: bands of elements, groups with a header and a footer band, the
 * page setup, and the data its columns are read from. Code builds it through setters that return
 * the object for chaining, and the same structure can be written to JSON and read back. Handlers
 * are functions and have no JSON form, so loading a template builds a new layout and moves the
 * handlers over from bands and elements of the same name. Names are therefore the link between a
 * screen's code and its template, and are compared without regard to case. Loading destroys the
 * old bands and elements, so references to them must be fetched again afterwards.
 */
#include "platform/report/report.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

namespace report {

// ---------------------------------------------------------------- names of the JSON form

namespace {

// Pairs an enum value with its text in a template. The same table serves nameOf() for writing and
// valueOf() for reading, so changing a text makes templates already saved with it unreadable. A
// new enum value needs a row here: without one it is written as an empty string, which valueOf()
// rejects.
template <typename E>
struct Names {
    E value;
    const char* name;
};

constexpr Names<BandKind> kBandKinds[] = {
    {BandKind::Title, "title"},
    {BandKind::PageHeader, "pageHeader"},
    {BandKind::ColumnHeader, "columnHeader"},
    {BandKind::GroupHeader, "groupHeader"},
    {BandKind::Detail, "detail"},
    {BandKind::GroupFooter, "groupFooter"},
    {BandKind::Summary, "summary"},
    {BandKind::PageFooter, "pageFooter"},
};
constexpr Names<ElementKind> kElementKinds[] = {
    {ElementKind::Label, "label"},       {ElementKind::Field, "field"},
    {ElementKind::Memo, "memo"},         {ElementKind::Calc, "calc"},
    {ElementKind::System, "system"},     {ElementKind::Line, "line"},
    {ElementKind::Box, "box"},           {ElementKind::Image, "image"},
    {ElementKind::Barcode, "barcode"},   {ElementKind::SubReport, "subReport"},
    {ElementKind::RichText, "richText"},
};
constexpr Names<Align> kAligns[] = {{Align::Left, "left"},
                                    {Align::Center, "center"},
                                    {Align::Right, "right"},
                                    {Align::Justify, "justify"}};
constexpr Names<SystemValue> kSystemValues[] = {
    {SystemValue::PageNumber, "pageNumber"},   {SystemValue::PageCount, "pageCount"},
    {SystemValue::PageOfPages, "pageOfPages"}, {SystemValue::PrintDate, "printDate"},
    {SystemValue::PrintTime, "printTime"},     {SystemValue::PrintDateTime, "printDateTime"}};
constexpr Names<CalcKind> kCalcKinds[] = {{CalcKind::Sum, "sum"},
                                          {CalcKind::Count, "count"},
                                          {CalcKind::Min, "min"},
                                          {CalcKind::Max, "max"},
                                          {CalcKind::Average, "average"}};
constexpr Names<ResetOn> kResets[] = {
    {ResetOn::Report, "report"}, {ResetOn::Page, "page"}, {ResetOn::Group, "group"}};
constexpr Names<Symbology> kSymbologies[] = {
    {Symbology::Code128, "code128"}, {Symbology::Ean13, "ean13"}, {Symbology::Code39, "code39"}};
constexpr Names<ImageFit> kFits[] = {{ImageFit::Stretch, "stretch"},
                                     {ImageFit::Proportional, "proportional"},
                                     {ImageFit::Natural, "natural"}};

// Gives an empty string for a value the table does not list.
template <typename E, size_t N>
QString nameOf(const Names<E> (&table)[N], E v)
{
    for (const auto& n : table)
        if (n.value == v) return QString::fromLatin1(n.name);
    return {};
}

// The fallback stands only for an absent key. Anything present must match a name, in any case:
// "SUM" is read as "sum", while a number or null converts to an empty string and throws.
template <typename E, size_t N>
E valueOf(const Names<E> (&table)[N], const QJsonValue& v, E fallback)
{
    if (v.isUndefined()) return fallback;
    const QString s = v.toString();
    for (const auto& n : table)
        if (s.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0) return n.value;
    throw Error(QStringLiteral("Plantilla de reporte no válida: valor desconocido \"") + s + '"');
}

// An unnamed band takes its kind's JSON name, so band("pageHeader") finds the page header without
// anyone naming it.
QString defaultBandName(BandKind k)
{
    return nameOf(kBandKinds, k);
}

}  // namespace

// ---------------------------------------------------------------- Element

Element::Element(ElementKind kind, const QString& name) : kind_(kind), name_(name)
{
    // Lines and boxes start with a pen of 0.2 mm. fromJson() relies on this when a template gives
    // no pen.
    if (kind == ElementKind::Line) pen_ = 0.2;
    if (kind == ElementKind::Box) pen_ = 0.2;
}

Element::~Element() = default;

Element& Element::at(double x, double y)
{
    x_ = x;
    y_ = y;
    return *this;
}

Element& Element::size(double width, double height)
{
    w_ = width;
    h_ = height;
    return *this;
}

Element& Element::setVisible(bool visible)
{
    visible_ = visible;
    return *this;
}

Element& Element::setPrintWhenPlaced(std::function<bool(const Placement&)> when)
{
    placedWhen_ = std::move(when);
    return *this;
}

Element& Element::setText(const QString& text)
{
    text_ = text;
    return *this;
}

Element& Element::setField(const QString& column)
{
    field_ = column;
    return *this;
}

Element& Element::setFormat(const QString& format)
{
    format_ = format;
    return *this;
}

// The function is not written by toJson(); after a template load it survives only through
// takeCallbacks(), which needs the element to have a name.
Element& Element::setValue(std::function<QVariant()> value)
{
    value_ = std::move(value);
    return *this;
}

// Changes family and size and leaves bold, italic and underline as they were. The overload taking
// a Font replaces all of them.
Element& Element::setFont(const QString& family, double points)
{
    font_.family = family;
    font_.size = points;
    return *this;
}

Element& Element::setFont(const Font& font)
{
    font_ = font;
    return *this;
}

Element& Element::bold(bool on)
{
    font_.bold = on;
    return *this;
}

Element& Element::italic(bool on)
{
    font_.italic = on;
    return *this;
}

Element& Element::underline(bool on)
{
    font_.underline = on;
    return *this;
}

Element& Element::align(Align a)
{
    align_ = a;
    return *this;
}

Element& Element::setColor(const QColor& c)
{
    color_ = c;
    return *this;
}

Element& Element::setFill(const QColor& c)
{
    fill_ = c;
    return *this;
}

Element& Element::setPen(double mm)
{
    pen_ = mm;
    return *this;
}

Element& Element::setWordWrap(bool on)
{
    wrap_ = on;
    return *this;
}

Element& Element::setStretch(bool on)
{
    stretch_ = on;
    return *this;
}

Element& Element::setImageFile(const QString& path)
{
    imageFile_ = path;
    return *this;
}

// Independent of setImageFile(): neither call clears the other, and toJson() writes both if both
// are set.
Element& Element::setImageData(const QByteArray& bytes)
{
    imageData_ = bytes;
    return *this;
}

Element& Element::setFit(ImageFit fit)
{
    fit_ = fit;
    return *this;
}

Element& Element::setSymbology(Symbology s)
{
    symbology_ = s;
    return *this;
}

Element& Element::setModule(double mm)
{
    module_ = mm;
    return *this;
}

Element& Element::setShowText(bool on)
{
    showText_ = on;
    return *this;
}

// Shares field_ with setField(), so the later of the two calls decides the column.
Element& Element::setCalc(CalcKind kind, const QString& column)
{
    calc_ = kind;
    field_ = column;
    return *this;
}

// Both values are replaced together, so a group named in an earlier call does not linger.
Element& Element::setReset(ResetOn on, const QString& group)
{
    reset_ = on;
    resetGroup_ = group;
    return *this;
}

Element& Element::setCalcValue(std::function<double()> value)
{
    calcValue_ = std::move(value);
    return *this;
}

Element& Element::setSystem(SystemValue v)
{
    system_ = v;
    return *this;
}

// Created on first use and owned by the element, whose name it takes. The reference lasts as long
// as the element does, so it ends when a template replaces the layout.
Report& Element::subReport()
{
    if (!sub_) sub_ = std::make_unique<Report>(name_);
    return *sub_;
}

// Moves handlers from the element being replaced, leaving it without them. A handler already set
// here wins. If two new elements shared a name, only the one that the lookup returns would receive
// anything.
void Element::takeCallbacks(Element& from)
{
    if (!value_) value_ = std::move(from.value_);
    if (!calcValue_) calcValue_ = std::move(from.calcValue_);
    if (!placedWhen_) placedWhen_ = std::move(from.placedWhen_);
    // Needs a sub-report on both sides. Its bands are matched by name in the same way, and its
    // data is copied only if some was set, so an unset source does not overwrite what is here.
    if (sub_ && from.sub_) {
        // The sub-report keeps the data and handlers its owner screen gave it.
        for (Band* b : from.sub_->bands())
            if (Band* nb = sub_->band(b->name())) nb->takeCallbacks(*b);
        if (from.sub_->hasData()) sub_->setData(from.sub_->data());
    }
}

// Most values are left out when they equal what fromJson() assumes for a missing key: visible is
// written only when false, wrap only when true. The two sides must keep the same defaults, or a
// saved report comes back different.
QJsonObject Element::toJson() const
{
    QJsonObject o;
    o["kind"] = nameOf(kElementKinds, kind_);
    if (!name_.isEmpty()) o["name"] = name_;
    o["x"] = x_;
    o["y"] = y_;
    o["w"] = w_;
    o["h"] = h_;
    if (!visible_) o["visible"] = false;
    if (!text_.isEmpty()) o["text"] = text_;
    if (!field_.isEmpty()) o["field"] = field_;
    if (!format_.isEmpty()) o["format"] = format_;
    if (!(font_ == Font())) {
        QJsonObject f;
        f["family"] = font_.family;
        f["size"] = font_.size;
        if (font_.bold) f["bold"] = true;
        if (font_.italic) f["italic"] = true;
        if (font_.underline) f["underline"] = true;
        o["font"] = f;
    }
    if (align_ != Align::Left) o["align"] = nameOf(kAligns, align_);
    // The form with alpha keeps transparency: opaque red becomes "#ffff0000", which QColor reads
    // back unchanged.
    if (color_ != QColor(Qt::black)) o["color"] = color_.name(QColor::HexArgb);
    // A fully transparent fill counts as no fill and is not written.
    if (fill_.alpha() != 0) o["fill"] = fill_.name(QColor::HexArgb);
    if (kind_ == ElementKind::Line || kind_ == ElementKind::Box) o["pen"] = pen_;
    if (wrap_) o["wrap"] = true;
    if (stretch_) o["stretch"] = true;
    switch (kind_) {
        case ElementKind::Image:
            if (!imageFile_.isEmpty()) o["image"] = imageFile_;
            // JSON has no binary type, so the image bytes travel as base64 text.
            if (!imageData_.isEmpty()) o["imageData"] = QString::fromLatin1(imageData_.toBase64());
            o["fit"] = nameOf(kFits, fit_);
            break;
        case ElementKind::Barcode:
            o["symbology"] = nameOf(kSymbologies, symbology_);
            if (module_ > 0) o["module"] = module_;
            if (!showText_) o["showText"] = false;
            break;
        case ElementKind::Calc:
            o["calc"] = nameOf(kCalcKinds, calc_);
            o["reset"] = nameOf(kResets, reset_);
            if (!resetGroup_.isEmpty()) o["resetGroup"] = resetGroup_;
            break;
        case ElementKind::System:
            o["system"] = nameOf(kSystemValues, system_);
            break;
        case ElementKind::SubReport:
            if (sub_) o["report"] = sub_->toJson();
            break;
        default:
            break;
    }
    return o;
}

// Returns an element without handlers; Report::loadJson() adds those later by name. An unknown
// name for an enum throws, and the half-built element is freed by its owner pointer.
std::unique_ptr<Element> Element::fromJson(const QJsonObject& o)
{
    if (!o.contains("kind"))
        throw Error(QStringLiteral("Plantilla de reporte no válida: elemento sin tipo."));
    // The check above means the Label fallback is not reached: a missing kind is an error here,
    // not a label.
    auto e = std::make_unique<Element>(valueOf(kElementKinds, o["kind"], ElementKind::Label),
                                       o["name"].toString());
    e->at(o["x"].toDouble(), o["y"].toDouble()).size(o["w"].toDouble(), o["h"].toDouble());
    e->visible_ = o["visible"].toBool(true);
    e->text_ = o["text"].toString();
    e->field_ = o["field"].toString();
    e->format_ = o["format"].toString();
    // A missing font object keeps the element's default font, while one that is present but
    // incomplete is filled in with Arial, 10 points and plain style.
    if (o.contains("font")) {
        const QJsonObject f = o["font"].toObject();
        e->font_.family = f["family"].toString(QStringLiteral("Arial"));
        e->font_.size = f["size"].toDouble(10);
        e->font_.bold = f["bold"].toBool();
        e->font_.italic = f["italic"].toBool();
        e->font_.underline = f["underline"].toBool();
    }
    e->align_ = valueOf(kAligns, o["align"], Align::Left);
    // These keys are tested first so that a missing one keeps the constructor's value. Reading it
    // directly would give an invalid colour, or a pen of 0 where a line should have 0.2.
    if (o.contains("color")) e->color_ = QColor(o["color"].toString());
    if (o.contains("fill")) e->fill_ = QColor(o["fill"].toString());
    if (o.contains("pen")) e->pen_ = o["pen"].toDouble();
    e->wrap_ = o["wrap"].toBool();
    e->stretch_ = o["stretch"].toBool();
    e->imageFile_ = o["image"].toString();
    e->imageData_ = QByteArray::fromBase64(o["imageData"].toString().toLatin1());
    e->fit_ = valueOf(kFits, o["fit"], ImageFit::Proportional);
    e->symbology_ = valueOf(kSymbologies, o["symbology"], Symbology::Code128);
    e->module_ = o["module"].toDouble();
    e->showText_ = o["showText"].toBool(true);
    e->calc_ = valueOf(kCalcKinds, o["calc"], CalcKind::Sum);
    e->reset_ = valueOf(kResets, o["reset"], ResetOn::Report);
    e->resetGroup_ = o["resetGroup"].toString();
    e->system_ = valueOf(kSystemValues, o["system"], SystemValue::PageNumber);
    // Recurses through the sub-report's own bands, and so through any sub-reports nested in them.
    // Without a "report" key the sub-report exists but is empty.
    if (e->kind_ == ElementKind::SubReport) e->subReport().loadJson(o["report"].toObject());
    return e;
}

// ---------------------------------------------------------------- Band

Band::Band(Report* owner, BandKind kind, const QString& name)
    : owner_(owner), kind_(kind), name_(name.isEmpty() ? defaultBandName(kind) : name)
{
}

Band::~Band() = default;

// The name is what band() and loadJson() match on, so renaming a band after a template was written
// for it cuts the link to its handler.
Band& Band::setName(const QString& name)
{
    name_ = name;
    return *this;
}

Band& Band::setHeight(double mm)
{
    height_ = mm;
    return *this;
}

Band& Band::setVisible(bool visible)
{
    visible_ = visible;
    return *this;
}

// A band holds one handler, so a second call replaces the first.
Band& Band::onBeforePrint(std::function<void()> handler)
{
    before_ = std::move(handler);
    return *this;
}

// Elements are held through pointers, so the returned reference stays valid while more are added.
// It ends when loadJson() clears the band or the report drops it.
Element& Band::add(ElementKind kind, const QString& name)
{
    elements_.push_back(std::make_unique<Element>(kind, name));
    return *elements_.back();
}

Element& Band::label(const QString& text, const QString& name)
{
    return add(ElementKind::Label, name).setText(text);
}

Element& Band::field(const QString& column, const QString& name)
{
    return add(ElementKind::Field, name).setField(column);
}

Element& Band::memo(const QString& column, const QString& name)
{
    return add(ElementKind::Memo, name).setField(column);
}

// Turns stretching on, unlike memo(); chain setStretch(false) for a fixed height.
Element& Band::richText(const QString& column, const QString& name)
{
    return add(ElementKind::RichText, name).setField(column).setStretch(true);
}

Element& Band::calc(CalcKind kind, const QString& column, const QString& name)
{
    return add(ElementKind::Calc, name).setCalc(kind, column);
}

Element& Band::system(SystemValue v, const QString& name)
{
    return add(ElementKind::System, name).setSystem(v);
}

// Stored as a start point and a signed extent, not two points: from (10, 5) to (60, 5) becomes
// position 10, 5 with size 50 x 0. A line drawn upwards or to the left has a negative size.
Element& Band::line(double x1, double y1, double x2, double y2, const QString& name)
{
    return add(ElementKind::Line, name).at(x1, y1).size(x2 - x1, y2 - y1);
}

Element& Band::box(const QString& name)
{
    return add(ElementKind::Box, name);
}

Element& Band::image(const QString& name)
{
    return add(ElementKind::Image, name);
}

Element& Band::barcode(Symbology s, const QString& name)
{
    return add(ElementKind::Barcode, name).setSymbology(s);
}

Element& Band::subReport(const QString& name)
{
    return add(ElementKind::SubReport, name);
}

// An empty name finds nothing, so unnamed elements cannot be reached this way. With duplicates the
// first one added is returned.
Element* Band::element(const QString& name) const
{
    for (const auto& e : elements_)
        if (!name.isEmpty() && e->name().compare(name, Qt::CaseInsensitive) == 0) return e.get();
    return nullptr;
}

QJsonObject Band::toJson() const
{
    QJsonObject o;
    o["kind"] = nameOf(kBandKinds, kind_);
    o["name"] = name_;
    o["height"] = height_;
    if (!visible_) o["visible"] = false;
    QJsonArray els;
    for (const auto& e : elements_) els.append(e->toJson());
    o["elements"] = els;
    return o;
}

// Replaces the elements outright, and an error in one of them leaves the band partly filled.
// Report::loadJson() calls it only on new bands not yet in use, so there such an error does no
// harm to the current layout. A missing height becomes 0.
void Band::loadJson(const QJsonObject& o)
{
    if (o.contains("name")) name_ = o["name"].toString();
    height_ = o["height"].toDouble();
    visible_ = o["visible"].toBool(true);
    elements_.clear();
    for (const QJsonValue& v : o["elements"].toArray())
        elements_.push_back(Element::fromJson(v.toObject()));
}

// Elements are matched by name, so a handler on an unnamed element, or on one the template
// dropped, is not carried over.
void Band::takeCallbacks(Band& from)
{
    if (!before_) before_ = std::move(from.before_);
    for (const auto& e : from.elements_)
        if (Element* mine = element(e->name())) mine->takeCallbacks(*e);
}

// ---------------------------------------------------------------- Group

Group::Group(Report* owner, const QString& name, const QString& column)
    : owner_(owner),
      name_(name),
      column_(column),
      header_(
          std::make_unique<Band>(owner, BandKind::GroupHeader, name + QStringLiteral("Header"))),
      footer_(std::make_unique<Band>(owner, BandKind::GroupFooter, name + QStringLiteral("Footer")))
{
}

Group& Group::setKey(std::function<QVariant()> key)
{
    key_ = std::move(key);
    return *this;
}

// A key function takes precedence over the column. Otherwise the column is read at the report's
// current row, or at the first row when the report is not on one yet.
QVariant Group::key() const
{
    if (key_) return key_();
    return owner_->value(column_);
}

Group& Group::setNewPage(bool on)
{
    newPage_ = on;
    return *this;
}

Group& Group::setKeepTogether(bool on)
{
    keepTogether_ = on;
    return *this;
}

Group& Group::setReprintHeader(bool on)
{
    reprintHeader_ = on;
    return *this;
}

// The key function is not written. Report::loadJson() takes it from the existing group of the same
// name.
QJsonObject Group::toJson() const
{
    QJsonObject o;
    o["name"] = name_;
    if (!column_.isEmpty()) o["field"] = column_;
    if (newPage_) o["newPage"] = true;
    if (keepTogether_) o["keepTogether"] = true;
    if (reprintHeader_) o["reprintHeader"] = true;
    o["header"] = header_->toJson();
    o["footer"] = footer_->toJson();
    return o;
}

// ---------------------------------------------------------------- PageSetup

PageSetup& PageSetup::letter()
{
    // Sizes are in millimetres: 8.5 x 11 inches is 215.9 x 279.4.
    return setSize(215.9, 279.4);
}

PageSetup& PageSetup::halfLetter()
{
    // The same width with half the height: 279.4 / 2 = 139.7.
    return setSize(215.9, 139.7);
}

PageSetup& PageSetup::legal()
{
    return setSize(215.9, 355.6);
}

PageSetup& PageSetup::setSize(double widthMm, double heightMm)
{
    paperWidth = widthMm;
    paperHeight = heightMm;
    return *this;
}

PageSetup& PageSetup::setLandscape(bool on)
{
    // Only the flag changes. paperWidth and paperHeight are not swapped, and the printing code
    // passes them on together with the flag.
    landscape = on;
    return *this;
}

// The order is left, top, right, bottom, the same as in the "margins" array of the JSON.
PageSetup& PageSetup::setMargins(double l, double t, double r, double b)
{
    left = l;
    top = t;
    right = r;
    bottom = b;
    return *this;
}

// ---------------------------------------------------------------- Report

Report::Report(const QString& name, QObject* parent) : QObject(parent), name_(name)
{
    setObjectName(name);
}

Report::~Report() = default;

// Keeps one band per kind and creates it on first request, so merely calling title() adds an empty
// title band to the report. The name counts only at creation. Use bandOfKind() to look without
// creating.
Band& Report::fixedBand(BandKind kind, const QString& name)
{
    for (const auto& b : fixed_)
        if (b->kind() == kind) return *b;
    fixed_.push_back(std::make_unique<Band>(this, kind, name));
    return *fixed_.back();
}

Band& Report::title()
{
    return fixedBand(BandKind::Title, {});
}

Band& Report::pageHeader()
{
    return fixedBand(BandKind::PageHeader, {});
}

Band& Report::columnHeader()
{
    return fixedBand(BandKind::ColumnHeader, {});
}

Band& Report::detail()
{
    return fixedBand(BandKind::Detail, {});
}

Band& Report::summary()
{
    return fixedBand(BandKind::Summary, {});
}

Band& Report::pageFooter()
{
    return fixedBand(BandKind::PageFooter, {});
}

Band* Report::bandOfKind(BandKind kind) const
{
    for (const auto& b : fixed_)
        if (b->kind() == kind) return b.get();
    return nullptr;
}

// The order of the calls is the nesting order, outermost group first, as bands() shows.
Group& Report::addGroup(const QString& name, const QString& column)
{
    groups_.push_back(std::make_unique<Group>(this, name, column));
    return *groups_.back();
}

Group* Report::group(const QString& name) const
{
    for (const auto& g : groups_)
        if (g->name().compare(name, Qt::CaseInsensitive) == 0) return g.get();
    return nullptr;
}

// Lists the bands from the page header to the page footer, with group footers in reverse: groups A
// then B give AHeader, BHeader, detail, BFooter, AFooter. Fixed bands that were never created are
// skipped. The pointers belong to the report and end with the next loadJson().
std::vector<Band*> Report::bands() const
{
    std::vector<Band*> out;
    auto fixed = [&](BandKind k) {
        if (Band* b = bandOfKind(k)) out.push_back(b);
    };
    fixed(BandKind::PageHeader);
    fixed(BandKind::Title);
    fixed(BandKind::ColumnHeader);
    for (const auto& g : groups_) out.push_back(g->header_.get());
    fixed(BandKind::Detail);
    for (auto it = groups_.rbegin(); it != groups_.rend(); ++it)
        out.push_back((*it)->footer_.get());
    fixed(BandKind::Summary);
    fixed(BandKind::PageFooter);
    return out;
}

// Covers group headers and footers too, under names such as "AHeader" for a group A. The first
// match in the order of bands() wins.
Band* Report::band(const QString& name) const
{
    for (Band* b : bands())
        if (b->name().compare(name, Qt::CaseInsensitive) == 0) return b;
    return nullptr;
}

// Searches this report's own bands and not those of its sub-reports. If two bands hold the same
// name, the one earlier in bands() is returned.
Element* Report::element(const QString& name) const
{
    if (name.isEmpty()) return nullptr;
    for (Band* b : bands())
        if (Element* e = b->element(name)) return e;
    return nullptr;
}

// For callers that need the element to exist, such as band handlers: a misspelt name, or one a
// template removed, raises an error with both names in it instead of giving a null pointer.
Element& Report::el(const QString& name) const
{
    Element* e = element(name);
    if (!e)
        throw Error(QStringLiteral("El reporte ") + name_ +
                    QStringLiteral(" no tiene el elemento ") + name);
    return *e;
}

// hasData_ records that data was given, whatever its number of rows, so an empty result still
// differs from no data at all. clearData() returns to the latter.
void Report::setData(const Data& data)
{
    data_ = data;
    hasData_ = true;
}

void Report::clearData()
{
    data_ = Data();
    hasData_ = false;
}

// A negative row means the report is not on any row yet. Reading row 0 then lets a band printed
// before the first detail row show that row's values.
QVariant Report::value(const QString& column) const
{
    const int r = row_ < 0 ? 0 : row_;
    return data_.value(r, column);
}

QString Report::str(const QString& column) const
{
    return value(column).toString();
}

double Report::dbl(const QString& column) const
{
    return value(column).toDouble();
}

double Report::variable(const QString& calcName) const
{
    return variables_.value(calcName.toLower(), 0.0);
}

// A fixed time wins, then the time recorded for the print. With neither, each call reads the
// clock, so two calls may differ.
QDateTime Report::printDateTime() const
{
    if (fixedPrintTime_.isValid()) return fixedPrintTime_;
    return printTime_.isValid() ? printTime_ : QDateTime::currentDateTime();
}

// Writes the layout only; data and handlers stay out. Fixed bands go in the order they are stored,
// not the order of bands(), which does not matter to loadJson() because each carries its kind.
QJsonObject Report::toJson() const
{
    QJsonObject o;
    o["name"] = name_;
    QJsonObject p;
    p["width"] = page_.paperWidth;
    p["height"] = page_.paperHeight;
    if (page_.landscape) p["landscape"] = true;
    p["margins"] = QJsonArray{page_.left, page_.top, page_.right, page_.bottom};
    o["page"] = p;
    if (copies_ != 1) o["copies"] = copies_;
    QJsonArray bands;
    for (const auto& b : fixed_) bands.append(b->toJson());
    o["bands"] = bands;
    QJsonArray groups;
    for (const auto& g : groups_) groups.append(g->toJson());
    o["groups"] = groups;
    return o;
}

// Everything that can be rejected is read into local lists first, so an invalid template throws
// before the current layout, name or page has changed. Bands and groups missing from the template
// disappear, together with their handlers.
void Report::loadJson(const QJsonObject& o)
{
    // Build the new layout aside, then take over the handlers of bands and elements that keep
    // their names, so a template changes the look and keeps the screen's logic.
    std::vector<std::unique_ptr<Band>> fixed;
    std::vector<std::unique_ptr<Group>> groups;
    for (const QJsonValue& v : o["bands"].toArray()) {
        const QJsonObject bo = v.toObject();
        const BandKind k = valueOf(kBandKinds, bo["kind"], BandKind::Detail);
        // A group owns its header and footer, so these kinds are accepted only inside an entry of
        // "groups".
        if (k == BandKind::GroupHeader || k == BandKind::GroupFooter)
            throw Error(QStringLiteral(
                "Plantilla de reporte no válida: banda de grupo fuera de su grupo."));
        auto b = std::make_unique<Band>(this, k, bo["name"].toString());
        b->loadJson(bo);
        fixed.push_back(std::move(b));
    }
    for (const QJsonValue& v : o["groups"].toArray()) {
        const QJsonObject go = v.toObject();
        auto g = std::make_unique<Group>(this, go["name"].toString(), go["field"].toString());
        g->newPage_ = go["newPage"].toBool();
        g->keepTogether_ = go["keepTogether"].toBool();
        g->reprintHeader_ = go["reprintHeader"].toBool();
        g->header_->loadJson(go["header"].toObject());
        g->footer_->loadJson(go["footer"].toObject());
        // The key is copied, not moved: a later group may still throw, and the old group must then
        // work as before.
        if (Group* old = group(g->name())) {
            if (!g->key_) g->key_ = old->key_;
        }
        groups.push_back(std::move(g));
    }
    // Taken while fixed_ and groups_ still hold the old layout. Handlers are moved only from here
    // on, after the parsing that could throw.
    const std::vector<Band*> old = bands();
    // Bands are matched by name and not by kind, so a handler follows its band's name even if the
    // template gives that name to another kind.
    auto takeFrom = [&](Band& nb) {
        for (Band* ob : old)
            if (ob->name().compare(nb.name(), Qt::CaseInsensitive) == 0) nb.takeCallbacks(*ob);
    };
    for (auto& b : fixed) takeFrom(*b);
    for (auto& g : groups) {
        takeFrom(*g->header_);
        takeFrom(*g->footer_);
    }
    if (o.contains("name")) name_ = o["name"].toString(name_);
    const QJsonObject p = o["page"].toObject();
    // Without a page object the current setup stays. Inside it, a missing width or height keeps
    // its value, but a missing landscape means portrait, since toJson() leaves the key out in that
    // case.
    if (!p.isEmpty()) {
        page_.paperWidth = p["width"].toDouble(page_.paperWidth);
        page_.paperHeight = p["height"].toDouble(page_.paperHeight);
        page_.landscape = p["landscape"].toBool();
        const QJsonArray m = p["margins"].toArray();
        // Margins are taken only as a full set of four; any other count keeps the current ones.
        if (m.size() == 4)
            page_.setMargins(m[0].toDouble(), m[1].toDouble(), m[2].toDouble(), m[3].toDouble());
    }
    copies_ = o["copies"].toInt(copies_);
    // Last step: the old bands, groups and elements are destroyed here, after their handlers have
    // been moved out.
    fixed_ = std::move(fixed);
    groups_ = std::move(groups);
}

// QSaveFile writes to a temporary file and replaces the target only in commit(), so a failure
// leaves an existing template as it was. A failed write also makes commit() fail, which is why
// write() is not checked by itself.
void Report::saveJsonFile(const QString& path) const
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw Error(QStringLiteral("No se pudo escribir el archivo ") + path +
                    QStringLiteral(": ") + f.errorString());
    f.write(QJsonDocument(toJson()).toJson(QJsonDocument::Indented));
    if (!f.commit())
        throw Error(QStringLiteral("No se pudo escribir el archivo ") + path +
                    QStringLiteral(": ") + f.errorString());
}

// Valid JSON whose root is an array is refused as well, because a report is one object.
void Report::loadJsonFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("No se pudo leer el archivo ") + path + QStringLiteral(": ") +
                    f.errorString());
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &err);
    if (doc.isNull() || !doc.isObject())
        throw Error(QStringLiteral("Plantilla de reporte no válida (") + path +
                    QStringLiteral("): ") + err.errorString());
    loadJson(doc.object());
}

// False is the normal answer when there is no template, and the report keeps the layout built in
// code. A file that exists but cannot be read or is not valid throws instead. A report named
// "Factura" looks for Factura.json in the folder. Call it after the code has built its bands and
// handlers, so there is something to carry over.
bool Report::loadTemplate(const QString& folder)
{
    if (name_.isEmpty()) return false;
    const QString path = QDir(folder).filePath(name_ + QStringLiteral(".json"));
    if (!QFileInfo::exists(path)) return false;
    loadJsonFile(path);
    return true;
}

// Called once the output has succeeded, by the printing code and by both PDF exports. The handler
// runs for either device and can tell them apart by the argument, while the signal is for printers
// only. The handler goes first, so if it throws the signal is not sent.
void Report::notifyPrinted(Device d)
{
    if (afterPrint_) afterPrint_(d);
    if (d == Device::Printer) Q_EMIT printed();
}

}  // namespace report
