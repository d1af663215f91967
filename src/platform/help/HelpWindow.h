#pragma once

#include "platform/help/ChmFile.h"

#include <QTextBrowser>

#include <memory>

namespace help {

// A window showing the topics of one compiled help file. Topics, their
// pictures and the topics they link to are read from the file itself;
// relative links resolve against the folder of the topic that holds them.
class HelpWindow : public QTextBrowser {
    Q_OBJECT
public:
    explicit HelpWindow(std::unique_ptr<ChmFile> file, QWidget *parent = nullptr);

    QString chmPath() const { return m_file->path(); }
    QString topicForContext(int context) const { return m_file->topicForContext(context); }
    // Shows the topic at an object path of the file ("/argomenti/pazienti.htm").
    void showTopic(const QString &objectPath);
    QVariant loadResource(int type, const QUrl &name) override;

private:
    void showTopicTitle();

    std::unique_ptr<ChmFile> m_file;
};

} // namespace help
