#pragma once

#include <QString>
#include <stdexcept>

namespace orvel {

// The one exception type for database failures. `message()` carries the
// engine's own message (already in the user's language where the engine has it).
class DatabaseError : public std::runtime_error {
public:
    explicit DatabaseError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}

    QString message() const { return m_message; }

private:
    QString m_message;
};

} // namespace orvel
