// The benchmark's long runs, each printing its figures (counts scaled by ESCALA):
// - the long day of one station, on the backend of ESTACAO_TESTE_BANCO (dia_longo.cpp);
// - a plant of stations on one PostgreSQL server (planta_estacoes.cpp);
// - one station across a delayed network from its PostgreSQL server (estacao_remota.cpp).
#pragma once

#include "bancada.h"

void ExecutarLongo(const TEscala& escala);
void ExecutarPlanta(const TEscala& escala);
void ExecutarRemoto();
