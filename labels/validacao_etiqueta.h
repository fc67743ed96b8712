// The checks a label record passes before its copies are printed (pieces the raw material still
// allows, order, lot, product, pieces, tare and weight limits, the item's state, the product's
// language, production and expiry days, production control, yield parameters, the balance of a
// traced reception), and the statement of the pieces the raw material still allows, which the
// station asks for each box too.
#pragma once

#include "etiqueta.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>

// A traced item of a raw-material reception and what its stock entries weigh.
struct TRastreioOrigem {
    double idOrdemRecebimento = 0;
    QDateTime dataRecebimento;
    double idRastreioOrigem = 0;
    double pesoRecepcionado = 0;
    double pesoProduzido = 0;
    double saldoProduzir = 0;
    QString unidadeMedida;
};

// Shows a message to the operator in the given font size.
using TMostrar = std::function<void(const QString& mensagem, int tamanhoFonte)>;

// :ID_ITEM_TABELA_PCP, :CODIGO_PRODUTO -> QUANTIDADE_PC_RESTANTE, the pieces of the product the
// raw material that entered the item's order still allows.
QString SQLPecasRestantes();

// The traced item IDRASTREIOORIGEM (unless its reception is to be ignored) with its reception,
// its product's unit of measure and the weights of its stock entries: received (entries of the
// reception) and produced (production entries that are not returns), and what is left to
// produce. RASTREIO is left as it is when the item has no entries. Database errors are raised.
void BuscarRastreioOrigem(const QString& conexao, TRastreioOrigem& rastreio, const QVariant& idRastreioOrigem);

// True when ETIQUETA may be printed; otherwise the first check that failed has shown its
// message through MOSTRAR (none when the pieces the raw material allows could not be read).
// A generic order's item whose boxes reach the quantity to produce with its tolerance is
// concluded on the way. Errors of the traced reception's balance are raised.
bool ValidarEtiqueta(const QString& conexao, const TEtiqueta& etiqueta, const TMostrar& mostrar);
