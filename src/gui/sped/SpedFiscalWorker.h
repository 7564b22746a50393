#pragma once

#include "sped/fiscal/SpedFiscalParams.h"

#include <QObject>
#include <atomic>

namespace orvel::gui {

// Runs one SPED Fiscal generation off the user-interface thread, on a
// connection of its own, and reports progress and the outcome by signals.
class SpedFiscalWorker : public QObject {
    Q_OBJECT
public:
    SpedFiscalWorker(const Database &main, sped::SpedFiscalParams params, QString pasta);

    void cancel() { m_cancel = true; }

public slots:
    void run();

signals:
    void progress(int percent);
    void finished(const QString &file, int lines);
    void failed(const QString &message);
    void cancelled();

private:
    const Database &m_main;
    sped::SpedFiscalParams m_params;
    QString m_pasta;
    std::atomic<bool> m_cancel{false};
};

} // namespace orvel::gui
