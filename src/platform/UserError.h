#pragma once

#include <QString>
#include <stdexcept>

// A failure whose message is meant for the user (Italian, never carrying a
// secret). Each layer throws its own kind of it, so callers can tell where
// a failure came from and still show any of them the same way.
class UserError : public std::runtime_error {
public:
    explicit UserError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};
