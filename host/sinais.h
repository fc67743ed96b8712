// SIGINT and SIGTERM turned into a call on the event loop's thread, so that a program ends as
// cleanly as when it is closed by hand.
#pragma once

#include <functional>

// PARAR runs on the thread of the application's event loop when SIGINT or SIGTERM arrives.
void InstalarParadaPorSinal(std::function<void()> parar);
