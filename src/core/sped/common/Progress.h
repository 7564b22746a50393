#pragma once

#include "erros/Erros.h"

#include <QString>
#include <atomic>
#include <functional>

namespace orvel::sped {

// Thrown when the user cancels a generation.
class GenerationCancelled : public Cancelamento {};

// How a generation reports progress (0 to 100) and learns of a cancel.
struct Progress {
    std::function<void(int percent)> report;
    const std::atomic<bool> *cancel = nullptr;

    bool cancelado() const { return cancel && cancel->load(std::memory_order_relaxed); }
    // Throws GenerationCancelled when the user asked to stop.
    void verifica() const
    {
        if (cancelado())
            throw GenerationCancelled();
    }
    void at(int percent) const
    {
        verifica();
        if (report)
            report(percent);
    }
    // The same progress seen from a step that runs from `de` to `ate` percent:
    // the step reports 0 to 100 of its own work.
    Progress faixa(int de, int ate) const
    {
        Progress sub;
        sub.cancel = cancel;
        if (report)
            sub.report = [r = report, de, ate](int p) { r(de + (ate - de) * p / 100); };
        return sub;
    }
};

} // namespace orvel::sped
