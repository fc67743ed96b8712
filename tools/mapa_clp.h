// Where the simulated PLC keeps its tags: the holding registers of the DSR and DTR handshake tags
// and of the box's data tags, by default or from the tag map file that the station's tag library
// reads, so that the station and the simulator use the same registers.
#pragma once

#include "opcoes_clp.h"

#include <array>

// Data tags of a box: slots 0 to 31, one character code each.
constexpr int QuantidadeTagsDados = 32;
constexpr int RegistradorDsrPadrao = 0;
constexpr int RegistradorDtrPadrao = 1;
constexpr int RegistradorDadosPadrao = 10;

struct TRegistradoresClp {
    int dsr = RegistradorDsrPadrao;
    int dtr = RegistradorDtrPadrao;
    std::array<int, QuantidadeTagsDados> dados{};
};

// The registers of the run. Without --mapa, the defaults. With it, those its file gives the tags
// --tag-dsr, --tag-dtr and --tag-dados[0 to 31] when the file exists; otherwise the defaults,
// written to a new file under those names. Raises EErroArgumento when the file cannot be read or
// written, a line is not a tag, a tag is missing or holds text, or two tags share a register.
TRegistradoresClp PrepararRegistradores(const TOpcoesClp& opcoes);
