// The step that fills a map's work tables before it prints: its progress, how it is stopped, its outcome.
#pragma once

#include "platform/base/Expected.h"

#include <QString>
#include <functional>

class AppContext;

struct FillProgress
{
    QString status; // the line a form's status panel shows, e.g. "A Processar o Bem : 17"
    int done = 0;   // assets done, counting the one in hand
    int total = 0;
};

// What the caller hands a fill; either may be empty. Both are called on the fill's thread.
struct FillControl
{
    std::function<void(const FillProgress&)> progress;
    // Asked between two assets; true stops the fill there, the assets written so far staying whole.
    std::function<bool()> cancelRequested;
};

enum class FillResult
{
    Completed, // the work tables hold the whole map: it may print
    Cancelled  // stopped on request: nothing should print
};

// Fills a map's work tables from the open session; fails with the Portuguese message to show.
using WorkTableFill = std::function<Expected<FillResult>(const AppContext&, const FillControl&)>;
