/*
 * Feeds a text browser from one compiled help file: showTopic turns an object path into a chm:
 * URL, setSource asks loadResource for the page and its pictures, and each change of source
 * retitles the window.
 */
#include "platform/help/HelpWindow.h"

#include <QFileInfo>

namespace help {

namespace {

// Topics are addressed as chm:/folder/topic.htm, so that the browser's own
// link handling resolves relative links inside the file.
const QString topicScheme = QStringLiteral("chm");

QUrl topicUrl(const QString &objectPath)
{
    QUrl url;
    url.setScheme(topicScheme);
    url.setPath(objectPath);
    return url;
}

} // namespace

HelpWindow::HelpWindow(std::unique_ptr<ChmFile> file, QWidget *parent)
    : QTextBrowser(parent), m_file(std::move(file))
{
    setWindowFlag(Qt::Window);
    // Closing destroys the window and, through m_file, closes the help file.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(760, 600);
    document()->setDocumentMargin(12);
    connect(this, &QTextBrowser::sourceChanged, this, &HelpWindow::showTopicTitle);
}

void HelpWindow::showTopic(const QString &objectPath)
{
    setSource(topicUrl(objectPath));
}

QVariant HelpWindow::loadResource(int, const QUrl &name)
{
    // From chm:/argomenti/pazienti.htm, "img/a.png" becomes chm:/argomenti/img/a.png; other
    // schemes get an empty result.
    const QUrl url = source().resolved(name);
    if (url.scheme() != topicScheme)
        return {};
    const auto bytes = m_file->object(url.path());
    return bytes ? QVariant(*bytes) : QVariant();
}

void HelpWindow::showTopicTitle()
{
    const QString title = documentTitle();
    setWindowTitle(title.isEmpty() ? QFileInfo(chmPath()).completeBaseName() : title);
}

} // namespace help
