// The texts the simulated conveyor sends: Torfresma box strings and Aplipack messages, generated
// or read from a file.
#pragma once

#include "opcoes_simulador.h"

constexpr int QuantidadeGeradaPadrao = 20;

// The box's barcode (MontarCodigoBarras) followed by the grams and "g".
QString MontarCaixa(const QString& produto, qint64 preEtiqueta, int pecas, qint64 gramas);

// "AB" + code (7) + "X" + product padded to 6 + "R" + pieces + "Y" + weight in kg (5).
QString MontarMensagemAplipack(const QString& codigo, const QString& produto, int pecas, qint64 gramas);

// The weight in kg with two decimals and a decimal point, left-padded with "0" to 5 characters.
QString FormatarQuilos(qint64 gramas);

// The code with its trailing digits increased by n at the same width; empty when they overflow.
QString SomarAoCodigo(const QString& codigo, int n);

// The messages of the run; raises EErroArgumento when the file cannot be read or is empty.
QStringList PrepararMensagens(const TOpcoesSimulador& opcoes);
