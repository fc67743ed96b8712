// The box number step: the next value of the plant-wide box sequence shaped by the company's
// number format, with the line's factory code appended when the company asks for it.
#pragma once

#include "caixa.h"
#include "query.h"

#include <QString>

class TNumeracaoCaixa {
public:
    // The statements run on the connection CONEXAO, prepared once for every box.
    explicit TNumeracaoCaixa(const QString& conexao);

    // The next box number of the box's line (vLinhaProducao); empty when none could be made.
    QString GeraNumeroCaixa(const TCaixa& caixa);
    void Desconectar();

private:
    // The factory code of the line; empty when it cannot be read.
    QString LerCodigoFabrica(int linha);

    QString FConexao;
    TQuery Q_FabricaLinha;
    TQuery Q_ParametroNumeroEtiqueta;
};
