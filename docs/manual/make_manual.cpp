// Builds the user manual of one language as a single HTML page that holds
// its pictures: the Markdown source becomes HTML, every "shot:NAME" picture
// becomes the program's own window of that name, drawn by its own classes
// on the offscreen platform in the manual's language, and the chapters get
// a table of contents.
//
//   make_manual en|zh_CN SOURCE.md STYLE.css OUTPUT.html [PICTURES]
//
// PICTURES, when given, is a folder that receives each picture as a PNG
// file too, for a person to look at.
#include "app/about_dlg.h"
#include "app/bitmaps.h"
#include "app/card_set_dlg.h"
#include "app/keyboard_dlg.h"
#include "app/legend_dlg.h"
#include "app/msg_box.h"
#include "app/platform/language.h"
#include "app/platform/resources.h"
#include "app/resource_ids.h"
#include "app/voice_set_dlg.h"
#include "app/zirel_unp_dlg.h"
#include "legend/legend_export.h"
#include "legend/legend_sheet.h"
#include "legend/legend_texts.h"
#include "model/key_name_table.h"
#include "model/keyboard_config.h"
#include <velno/virtual_keypad.h>

#include <QApplication>
#include <QBuffer>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <cmark.h>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>

using namespace velno;

namespace {

// Height in pixels of the caption strip that Framed draws above each window; a 400×300 window
// becomes a 402×329 picture, 2 wider for the side frame lines and 29 taller for this strip plus
// the bottom frame line.
constexpr int kCaptionHeight = 28;
const QColor kCaptionColour(0x3c, 0x44, 0x4c);
const QColor kFrameColour(0x2a, 0x30, 0x36);

// Prints the message to stderr and ends the process with status 1, so no code after a call to Fail
// runs, and the output file is never written.
void Fail(const QString& message)
{
    std::fprintf(stderr, "make_manual: %s\n", qPrintable(message));
    std::exit(1);
}

// Lets posted messages, layouts and the first paint happen.
void Settle()
{
    // Several rounds are run because handling one batch of events can post more, such as layout
    // requests raised by the first paint, which a single pass would leave unhandled.
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
    }
}

// The window as a desktop shows it: its content under a plain caption with
// the program's icon and the window's title, in a thin frame.
QImage Framed(QWidget& window)
{
    // The window must be shown and settled before the grab, so that its layout and first paint
    // have happened. The title is read before the window is hidden again.
    window.show();
    Settle();
    const QImage content = window.grab().toImage();
    const QString title = window.windowTitle();
    window.hide();

    // Row 0 is frame, the caption fills rows 1 to 27, the content starts at row 28, and the last
    // row and the outer columns are frame. For 400×300 content, the content occupies rows 28 to
    // 327 and columns 1 to 400.
    QImage framed(content.width() + 2, content.height() + kCaptionHeight + 1, QImage::Format_RGB32);
    framed.fill(kFrameColour);
    QPainter painter(&framed);
    painter.fillRect(1, 1, content.width(), kCaptionHeight - 1, kCaptionColour);
    const int iconSize = 16;
    // (28 − 16) / 2 = 6, so the 16-pixel icon sits in rows 6 to 21, centred in the caption.
    const int iconTop = (kCaptionHeight - iconSize) / 2;
    painter.drawPixmap(8, iconTop, ApplicationIcon().pixmap(iconSize, iconSize));
    QFont font = window.font();
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // The text starts at x = 32, past the 8-pixel margin, the icon and another 8 pixels. Its box
    // spans the full caption height from y = 0, so AlignVCenter centres the title against the
    // icon.
    painter.drawText(QRect(8 + iconSize + 8, 0, content.width() - 40, kCaptionHeight), Qt::AlignVCenter | Qt::AlignLeft,
                     title);
    painter.drawImage(1, kCaptionHeight, content);
    return framed;
}

// Fills a message box with the given title, text and style bits, then frames it. The box lives on
// the stack, so it is destroyed once the picture has been copied out.
QImage Box(const QString& title, const QString& text, int style)
{
    CMsgBox box;
    box.SetMessage(title, text, style);
    return Framed(box);
}

// Both strings are loaded by resource id in the language in force, which main sets before any
// picture is drawn.
QImage Box(int titleId, int textId, int style)
{
    return Box(platform::LoadString(titleId), platform::LoadString(textId), style);
}

// A configuration worth showing: a few keys with sequences, a layer switch,
// and key 5 (index 4) with a sequence on the key set board.
void SampleConfig(KeyboardConfig& config)
{
    // Starts from InitDefaults, so every key not set below keeps what InitDefaults gives it.
    InitDefaults(config);
    const KeyCode sequence[] = {54, 42, 54, 42, 113, 53};  // LShift a LShift a Delay0.5s Enter
    SetKeySequence(config, 4, 0, sequence);
    const KeyCode f1[] = {1};
    const KeyCode f2[] = {2};
    const KeyCode one[] = {14};
    const KeyCode enter[] = {53};
    SetKeySequence(config, 0, 0, f1);
    SetKeySequence(config, 1, 0, f2);
    SetKeySequence(config, 8, 0, one);
    SetKeySequence(config, 20, 0, enter);
    SetLayerSwitch(config, 3, 2);
    // The cursor is put on index 4, the key given the six-code sequence above. MainWindow focuses
    // and describes the same index.
    config.currentKey = 4;
}

// The main window with the virtual keypad plugged in, once it shows so.
QImage MainWindow(KeyboardConfig& config, const KeyNameTable& names)
{
    // Polls for up to 10 000 ms, settling events and sleeping 20 ms per round, until the window
    // reports the virtual keypad online. That keypad is the state file prepared in main. If it
    // never comes online, the run fails rather than drawing an offline window.
    CZirelUnpDlg window(config, names);
    window.show();
    QDeadlineTimer deadline(10000);
    while (!window.Status().Online() && !deadline.hasExpired()) {
        Settle();
        QThread::msleep(20);
    }
    if (!window.Status().Online())
        Fail(QStringLiteral("the main window did not see the virtual keypad"));
    // As after Open: the faces show what the keys send on layer 1.
    for (int k = 0; k < KeyCount; ++k)
        window.RefreshKeyFace(k);
    // Focusing index 4 and showing its description puts the sample sequence key into the picture.
    window.KeyButton(4).setFocus();
    window.ShowKeyDescription(4, true);
    return Framed(window);
}

// The legend printing dialog with a few legends typed, one left blank, on
// A4 whatever the machine's paper.
QImage LegendDialog(const KeyboardConfig& config, const KeyNameTable& names)
{
    // The custom texts here must match those in LegendSheetPage, so that the dialog's picture and
    // the sheet's picture agree.
    const bool chinese = platform::LanguageInForce() == Language::SimplifiedChinese;
    legend::LegendTexts texts;
    texts.SetCustom(0, 8, chinese ? "咖啡" : "Coffee");
    texts.SetCustom(0, 9, chinese ? "茶" : "Tea");
    texts.SetCustom(0, 16, "");
    CLegendDlg dialog(config, names, texts, QStringLiteral("/home/shop/shop.dat"));
    // The options are read back, only the paper is changed, and they are set again, so every other
    // option keeps the dialog's own value.
    legend::SheetOptions options = dialog.Options();
    options.paper = legend::PaperSize::A4;
    dialog.SetOptions(options);
    return Framed(dialog);
}

// A printed sheet of all three layers, as the PDF's first page looks: the
// same texts as in the dialog's picture, on white paper with its edge drawn.
QImage LegendSheetPage(const KeyboardConfig& config, const KeyNameTable& names)
{
    const Language language = platform::LanguageInForce();
    const bool chinese = language == Language::SimplifiedChinese;
    legend::LegendTexts texts;
    texts.SetCustom(0, 8, chinese ? "咖啡" : "Coffee");
    texts.SetCustom(0, 9, chinese ? "茶" : "Tea");
    texts.SetCustom(0, 16, "");
    // The sheet is built from the configuration, the key names, the language's words and the
    // custom texts, on A4 with the default legend size.
    const legend::LegendWords words = legend::WordsFor(language);
    const legend::SheetTexts sheetTexts = legend::SheetTextsFor(config, names, words, texts);
    const legend::LegendSheet sheet(sheetTexts, {std::nullopt, legend::kDefaultLegendSize, legend::PaperSize::A4});
    QImage page;
    // The PNG bytes are decoded back into a QImage so that an edge can be painted on it. If
    // decoding fails, the page stays null and main's isNull check ends the run.
    page.loadFromData(legend::SheetBytes(sheet, legend::SheetFormat::Png, 0, 90), "PNG");
    QPainter painter(&page);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    // Shrinking the rectangle by one pixel keeps the one-pixel outline inside the image. On a
    // 600-pixel-wide page, it spans x from 0 to 599.
    painter.drawRect(page.rect().adjusted(0, 0, -1, -1));
    // Painting is ended before the page is returned, so the outline is complete in the image that
    // is handed back.
    painter.end();
    return page;
}

using Shot = std::function<QImage()>;

// Maps each NAME that the Markdown may show as "shot:NAME" to a function that draws it on demand.
// The [&] lambdas hold config and names by reference, so both must outlive the map, as they do in
// main. The [=] lambdas copy the style values. Each call builds its own window on the stack.
std::map<QString, Shot> Shots(KeyboardConfig& config, const KeyNameTable& names)
{
    // Style bits for the boxes: an error icon or a notice icon, each with an OK button.
    const int error = MSGBOX_ICON_ERROR | MSGBOX_OK;
    const int notice = MSGBOX_ICON_NOTICE | MSGBOX_OK;
    return {
        {QStringLiteral("main_window"), [&] { return MainWindow(config, names); }},
        {QStringLiteral("key_set_board"),
         [&] {
             CKeyboardDlg board(config, names);
             return Framed(board);
         }},
        {QStringLiteral("card_setting"),
         [&] {
             CCardSetDlg card(config, names);
             return Framed(card);
         }},
        {QStringLiteral("key_property"),
         [&] {
             CVoiceSetDlg property(config);
             return Framed(property);
         }},
        {QStringLiteral("print_legends"), [&] { return LegendDialog(config, names); }},
        {QStringLiteral("legend_sheet"), [&] { return LegendSheetPage(config, names); }},
        {QStringLiteral("about_box"),
         [] {
             CAboutDlg about;
             return Framed(about);
         }},
        {QStringLiteral("progress_box"),
         [] {
             CMsgBox progress;
             progress.SetMessage(platform::LoadString(IDS_TRANSFER_TITLE), platform::LoadString(IDS_TRANSFER_RUNNING),
                                 MSGBOX_ICON_PROGRESS | MSGBOX_PROGRESS);
             // The box is shown and given the value 35 before Framed runs its own Settle, so that
             // message has been given its chance to be handled before the grab.
             progress.show();
             progress.post(WM_MSGBOX_PROGRESS, 35, 0);
             return Framed(progress);
         }},
        {QStringLiteral("box_max_codes"), [=] { return Box(IDS_PROHIBIT_OPERATION, IDS_MAX_KEY_CODES, error); }},
        {QStringLiteral("box_max_card_codes"),
         [=] {
             // Unlike the other boxes, the text comes from a dialog resource's text rather than a
             // string id.
             return Box(platform::LoadString(IDS_PROHIBIT_OPERATION), platform::ResourceText("dialog 104", 7), error);
         }},
        {QStringLiteral("box_no_device"), [=] { return Box(IDS_NO_DEVICE_TITLE, IDS_NO_DEVICE, error); }},
        {QStringLiteral("box_no_access"), [=] { return Box(IDS_NO_ACCESS_TITLE, IDS_NO_ACCESS, error); }},
        {QStringLiteral("box_clear_all"),
         [] { return Box(IDS_CLEAR_ALL_TITLE, IDS_CLEAR_ALL_QUESTION, MSGBOX_ICON_QUESTION | MSGBOX_YESNO); }},
        {QStringLiteral("box_open_failed"), [=] { return Box(IDS_WORK_FAILED, IDS_OPEN_FILE_FAILED, error); }},
        {QStringLiteral("box_create_failed"), [=] { return Box(IDS_WORK_FAILED, IDS_CREATE_FILE_FAILED, error); }},
        {QStringLiteral("box_write_done"), [=] { return Box(IDS_TRANSFER_TITLE, IDS_WRITE_DONE, notice); }},
        {QStringLiteral("box_write_failed"), [=] { return Box(IDS_TRANSFER_TITLE, IDS_WRITE_FAILED, error); }},
        {QStringLiteral("box_read_done"), [=] { return Box(IDS_TRANSFER_TITLE, IDS_READ_DONE, notice); }},
        {QStringLiteral("box_read_failed"), [=] { return Box(IDS_TRANSFER_TITLE, IDS_READ_FAILED, error); }},
        {QStringLiteral("box_unsaved"),
         [] { return Box(IDS_UNSAVED_TITLE, IDS_UNSAVED_QUESTION, MSGBOX_ICON_QUESTION | MSGBOX_SAVEDISCARDCANCEL); }},
        {QStringLiteral("box_keypad_busy"), [=] { return Box(IDS_KEYPAD_BUSY_TITLE, IDS_KEYPAD_BUSY, error); }},
        {QStringLiteral("box_virtual_keypad"),
         [=] {
             // The two arg values fill the loaded string's lowest-numbered placeholders in order,
             // giving a sample path and a sample error reason.
             return Box(platform::LoadString(IDS_VIRTUAL_KEYPAD_TITLE),
                        platform::LoadString(IDS_VIRTUAL_KEYPAD_UNUSABLE)
                            .arg(QStringLiteral("/tmp/keypad"), QStringLiteral("Is a directory")),
                        error);
         }},
        {QStringLiteral("box_legend_unreadable"),
         [=] {
             return Box(platform::LoadString(IDS_LEGEND_TITLE),
                        platform::LoadString(IDS_LEGEND_FILE_UNREADABLE)
                            .arg(QStringLiteral("/home/shop/shop.dat.legend"),
                                 QStringLiteral("the legend file is of version 2, newer than this program reads (1)")),
                        error);
         }},
        {QStringLiteral("box_manual_missing"),
         [=] {
             // The two sample folders are joined by a newline and passed as the second placeholder
             // value.
             const QString folders = QStringLiteral("/usr/bin\n/usr/share/doc/velnou");
             return Box(platform::LoadString(IDS_MANUAL_TITLE),
                        platform::LoadString(IDS_MANUAL_NOT_FOUND).arg(platform::LoadString(IDS_MANUAL_FILE), folders),
                        error);
         }},
    };
}

// Reads the whole file at once. If the file cannot be opened, the run fails with the path and Qt's
// error text.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        Fail(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    return file.readAll();
}

QString MarkdownToHtml(const QByteArray& markdown)
{
    // Raw HTML in the source is left out (the default): the page is ours.
    char* html = cmark_markdown_to_html(markdown.constData(), static_cast<size_t>(markdown.size()), CMARK_OPT_DEFAULT);
    // cmark allocates the result with malloc, so it is freed with free once it has been copied
    // into a QString.
    if (html == nullptr)
        Fail(QStringLiteral("the Markdown could not be converted"));
    QString result = QString::fromUtf8(html);
    std::free(html);
    return result;
}

// Gives each chapter and section an anchor and returns the table of
// contents that links to them.
QString NumberHeadings(QString& body)
{
    // Matches only second- and third-level headings without attributes, as cmark writes them by
    // default. The backreference requires the closing tag to be of the same level, and the lazy
    // .*? stops each match at the first closing tag.
    static const QRegularExpression heading(QStringLiteral("<h([23])>(.*?)</h\\1>"));
    // Chapters become list items; a chapter's sections go in a nested list inside its still-open
    // item, and inSections tracks whether that nested list is open. For h2 A, h3 a1, h3 a2, h2 B,
    // the result is <li>A<ul><li>a1</li><li>a2</li></ul></li><li>B</li>.
    QString contents = QStringLiteral("<nav class=\"contents\"><ul>\n");
    QString result;
    qsizetype last = 0;
    int chapter = 0;
    int section = 0;
    bool inSections = false;
    for (auto it = heading.globalMatch(body); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const bool isChapter = match.captured(1) == QLatin1String("2");
        QString anchor;
        if (isChapter) {
            ++chapter;
            section = 0;
            // Anchors count chapters from 1, and sections restart at 1 in each chapter: c1, c1s1,
            // c1s2, c2. A section before any chapter gets c0s1.
            anchor = QStringLiteral("c%1").arg(chapter);
            if (inSections)
                contents += QStringLiteral("</ul></li>\n");
            else if (chapter > 1)
                contents += QStringLiteral("</li>\n");
            // The heading's inner HTML goes into the link as it is, so inline markup such as code
            // spans shows in the contents too.
            contents += QStringLiteral("<li><a href=\"#%1\">%2</a>").arg(anchor, match.captured(2));
            inSections = false;
        } else {
            ++section;
            anchor = QStringLiteral("c%1s%2").arg(chapter).arg(section);
            if (!inSections)
                contents += QStringLiteral("<ul>\n");
            contents += QStringLiteral("<li><a href=\"#%1\">%2</a></li>\n").arg(anchor, match.captured(2));
            inSections = true;
        }
        // The text between headings is copied unchanged, and each heading is rewritten with its
        // anchor as its id.
        result += body.mid(last, match.capturedStart() - last);
        result += QStringLiteral("<h%1 id=\"%2\">%3</h%1>").arg(match.captured(1), anchor, match.captured(2));
        last = match.capturedEnd();
    }
    result += body.mid(last);
    body = result;
    contents += inSections ? QStringLiteral("</ul></li>\n") : QStringLiteral("</li>\n");
    contents += QStringLiteral("</ul></nav>\n");
    return contents;
}

}  // namespace

int main(int argc, char** argv)
{
    // No display is needed or used: the windows are drawn offscreen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // QT_QPA_PLATFORM must be set before QApplication is constructed, because the platform plugin
    // is chosen then.
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    // The argument count includes the program name: 5 without a pictures folder, 6 with one.
    if ((arguments.size() != 5 && arguments.size() != 6)
        || (arguments[1] != QLatin1String("en") && arguments[1] != QLatin1String("zh_CN"))) {
        std::fputs("usage: make_manual en|zh_CN SOURCE.md STYLE.css OUTPUT.html [PICTURES]\n", stderr);
        return 2;
    }
    const bool chinese = arguments[1] == QLatin1String("zh_CN");
    const Language language = chinese ? Language::SimplifiedChinese : Language::English;
    const QString pictures = arguments.size() == 6 ? arguments[5] : QString();
    if (!pictures.isEmpty())
        QDir().mkpath(pictures);

    // A virtual keypad for the main window, and a data folder of its own.
    QTemporaryDir scratch;
    if (!scratch.isValid())
        Fail(QStringLiteral("no scratch folder"));
    // An empty state file in the scratch folder serves as the virtual keypad. The environment
    // variable points the program at it, and XDG_DATA_HOME moves the program's data into the same
    // folder. Both are set before any window is made, and the folder is removed when main returns.
    const QString keypad = scratch.filePath(QStringLiteral("keypad.state"));
    QFile(keypad).open(QIODevice::WriteOnly);
    qputenv(velno::kVirtualKeypadVariable, QFile::encodeName(keypad));
    qputenv("XDG_DATA_HOME", QFile::encodeName(scratch.path()));

    // The language is set before the names are loaded and before any shot is drawn, since both
    // read strings in the language in force.
    platform::SetLanguageInForce(language);
    KeyNameTable names;
    // An id whose string loads empty is passed to the table as no text at all.
    names.Load([language](int id) -> std::optional<std::string> {
        const QString text = platform::LoadString(language, id);
        return text.isEmpty() ? std::nullopt : std::optional<std::string>(text.toStdString());
    });
    KeyboardConfig config;
    SampleConfig(config);
    const std::map<QString, Shot> shots = Shots(config, names);

    QString body = MarkdownToHtml(ReadFile(arguments[2]));
    // Takes the first first-level heading and one newline after it out of the body. The page
    // prints it again in its own heading and in the title.
    static const QRegularExpression title(QStringLiteral("<h1>(.*?)</h1>\\n?"));
    const QRegularExpressionMatch titleMatch = title.match(body);
    if (!titleMatch.hasMatch())
        Fail(QStringLiteral("%1 has no title (a first-level heading)").arg(arguments[2]));
    const QString pageTitle = titleMatch.captured(1);
    body.remove(titleMatch.capturedStart(), titleMatch.capturedLength());

    // Each picture is drawn once, however often the text shows it.
    static const QRegularExpression picture(QStringLiteral("<img src=\"shot:([a-z_]+)\" alt=\"([^\"]*)\" />"));
    std::map<QString, QString> drawn;
    QString withPictures;
    qsizetype last = 0;
    for (auto it = picture.globalMatch(body); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString name = match.captured(1);
        // The drawn map caches the finished img tag per name, so each window is built only once.
        if (!drawn.contains(name)) {
            const auto shot = shots.find(name);
            if (shot == shots.end())
                Fail(QStringLiteral("%1 shows \"%2\", which is not a window the manual can draw")
                         .arg(arguments[2], name));
            const QImage image = shot->second();
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            // The picture is encoded to PNG in memory. A null image or a failed encode ends the
            // run.
            if (image.isNull() || !image.save(&buffer, "PNG"))
                Fail(QStringLiteral("the picture \"%1\" could not be drawn").arg(name));
            if (!pictures.isEmpty())
                image.save(QDir(pictures).filePath(name + QStringLiteral(".png")));
            // The PNG is embedded as a base64 data URI, so the page needs no separate picture
            // files. The width and height come from the image itself.
            drawn[name] =
                QStringLiteral("<img src=\"data:image/png;base64,%1\" width=\"%2\" height=\"%3\" alt=\"%4\" />")
                    .arg(QString::fromLatin1(png.toBase64()))
                    .arg(image.width())
                    .arg(image.height())
                    .arg(match.captured(2));
        }
        withPictures += body.mid(last, match.capturedStart() - last);
        withPictures += drawn[name];
        last = match.capturedEnd();
    }
    withPictures += body.mid(last);
    // Any "shot:" still left, even in plain text, means a reference the pattern did not match, and
    // the run fails.
    if (withPictures.contains(QLatin1String("shot:")))
        Fail(QStringLiteral("%1 has a picture that is not on a paragraph of its own").arg(arguments[2]));
    body = withPictures;
    // Headings are numbered after the pictures are replaced, so the body passed in already holds
    // the data URIs.
    const QString contents = NumberHeadings(body);

    // All five values go through one multi-argument arg call, so a "%1" inside the style sheet or
    // the body is not substituted again. %2 appears twice and both are filled with the title.
    const QString page = QStringLiteral("<!DOCTYPE html>\n<html lang=\"%1\">\n<head>\n<meta charset=\"utf-8\" />\n"
                                        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\" />\n"
                                        "<title>%2</title>\n<style>\n%3</style>\n</head>\n<body>\n<main>\n"
                                        "<h1>%2</h1>\n%4%5</main>\n</body>\n</html>\n")
                             .arg(chinese ? QStringLiteral("zh-CN") : QStringLiteral("en"), pageTitle,
                                  QString::fromUtf8(ReadFile(arguments[3])), contents, body);
    QFile output(arguments[4]);
    // Truncate replaces any earlier output. A failure to open, write or flush is reported with
    // Qt's error text.
    if (!output.open(QIODevice::WriteOnly | QIODevice::Truncate) || output.write(page.toUtf8()) < 0 || !output.flush())
        Fail(QStringLiteral("cannot write %1: %2").arg(arguments[4], output.errorString()));
    // drawn.size() counts distinct pictures, not how often the text shows them.
    std::printf("%s: %zu pictures, %lld bytes\n", qPrintable(arguments[4]), drawn.size(),
                static_cast<long long>(output.size()));
    return 0;
}
