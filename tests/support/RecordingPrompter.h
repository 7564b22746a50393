/*
 * Replaces the user prompts during a test: the constructor installs the object with setPrompter
 * and the destructor removes it. Every call appends a Message to messages in call order. Both
 * question kinds take answers front first and give false once the queue is empty; password takes
 * from passwords and gives no value when none remain.
 */
#pragma once

#include "app/Prompter.h"

#include <QList>
#include <QStringList>

// Records every message instead of showing it; questions and password boxes
// take the answers queued by the test.
class RecordingPrompter : public orvel::gui::Prompter {
public:
    // kind is the name of the prompt method that recorded it, such as "warning" or "password".
    struct Message {
        QString kind;
        QString title;
        QString text;
    };

    RecordingPrompter() { orvel::gui::setPrompter(this); }
    ~RecordingPrompter() override { orvel::gui::setPrompter(nullptr); }

    void information(QWidget *, const QString &title, const QString &text) override { add("information", title, text); }
    void warning(QWidget *, const QString &title, const QString &text) override { add("warning", title, text); }
    void error(QWidget *, const QString &title, const QString &text) override { add("error", title, text); }
    bool question(QWidget *, const QString &title, const QString &text) override
    {
        add("question", title, text);
        return answers.isEmpty() ? false : answers.takeFirst();
    }
    // Recorded apart, so a test sees that the question defaults to "Não".
    bool questionDefaultNo(QWidget *, const QString &title, const QString &text) override
    {
        add("questionDefaultNo", title, text);
        return answers.isEmpty() ? false : answers.takeFirst();
    }
    std::optional<QString> password(QWidget *, const QString &title, const QString &prompt) override
    {
        add("password", title, prompt);
        if (passwords.isEmpty())
            return std::nullopt;
        return passwords.takeFirst();
    }

    // Keeps only each message's text, in order, dropping kind and title.
    QStringList texts() const
    {
        QStringList out;
        for (const Message &m : messages)
            out << m.text;
        return out;
    }
    // The most recent message's text, or an empty string when nothing was recorded.
    QString last() const { return messages.isEmpty() ? QString() : messages.last().text; }

    QList<Message> messages;
    QList<bool> answers;
    QStringList passwords;

private:
    void add(const char *kind, const QString &title, const QString &text)
    {
        messages.append({QString::fromLatin1(kind), title, text});
    }
};
