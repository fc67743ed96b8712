// The exit status the station asks its host for when its window closes by itself: a start the host
// asked for that cannot happen with nobody at a display. An application property the host reads
// once the window is closed.
#pragma once

inline constexpr char PropriedadeCodigoSaida[] = "estacao_codigo_saida";
