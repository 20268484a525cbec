#pragma once

#include <QString>
#include <stdexcept>

// Base of the system's own exceptions: carries the text the user is shown.
class EVuzuraError : public std::runtime_error {
public:
    explicit EVuzuraError(const QString& message)
        : std::runtime_error(message.toStdString()), FMessage(message) {}
    const QString& Message() const { return FMessage; }

private:
    QString FMessage;
};

// A value that cannot be encoded into, or decoded from, its bus form.
class EConvertError : public EVuzuraError {
public:
    using EVuzuraError::EVuzuraError;
};
