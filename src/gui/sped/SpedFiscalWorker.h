#pragma once

#include "sped/fiscal/SpedFiscalParams.h"

#include <QObject>
#include <atomic>

namespace orvel::gui {

// Runs one SPED Fiscal generation off the user-interface thread, on a
// connection of its own, and reports progress and the outcome by signals.
// The worker and its thread delete themselves when the generation ends, so
// the window that started it may close at once after asking it to stop.
class SpedFiscalWorker : public QObject {
    Q_OBJECT
public:
    // Starts the generation on a new thread.
    static SpedFiscalWorker *inicia(const Database &main, sped::fiscal::SpedFiscalParams params, QString pasta);
    // Asks every running generation to stop and waits for them (at exit).
    static void encerraTodas();

    void cancel() { m_cancel = true; }

signals:
    void progress(int percent);
    void finished(const QString &file, int lines);
    void failed(const QString &message);
    void cancelled();
    void ended();

private:
    SpedFiscalWorker(const Database &main, sped::fiscal::SpedFiscalParams params, QString pasta);
    void run();

    const Database &m_main; // outlives every generation: the program waits for them at exit
    sped::fiscal::SpedFiscalParams m_params;
    QString m_pasta;
    std::atomic<bool> m_cancel{false};
};

} // namespace orvel::gui
