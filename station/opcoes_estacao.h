// What the station chose for the boxes of its reading thread before the thread started.
#pragma once

#include <optional>

struct TOpcoesEstacao {
    // The plant's "utiliza_rendimento" setting; read before the first box when unset.
    std::optional<double> utiliza_rendimento;
    // The label language chosen; 0: the item's.
    double idioma = 0;
};
