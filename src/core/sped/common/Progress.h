#pragma once

#include <QString>
#include <atomic>
#include <functional>
#include <stdexcept>

namespace orvel::sped {

// Thrown when the user cancels a generation between two steps.
class GenerationCancelled : public std::runtime_error {
public:
    GenerationCancelled() : std::runtime_error("geração cancelada") {}
};

// How a generation reports progress (0 to 100) and learns of a cancel.
struct Progress {
    std::function<void(int percent)> report;
    const std::atomic<bool> *cancel = nullptr;

    void at(int percent) const
    {
        if (cancel && cancel->load())
            throw GenerationCancelled();
        if (report)
            report(percent);
    }
};

} // namespace orvel::sped
