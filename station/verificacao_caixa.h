// The checks of a box before its order is chosen: the product code and pre-label of the box
// string, the pre-label unused and existing, its line usable, a sample it was chosen for
// collected, and the weight and pieces read.
#pragma once

#include "caixa.h"
#include "janela_estacao.h"
#include "query.h"

#include <QString>

class TVerificacaoCaixa {
public:
    // The statements run on the connection CONEXAO, prepared once for every box. LINHA is the
    // row of the box's line the later steps read: opened here for the pre-label's line.
    TVerificacaoCaixa(const QString& conexao, TQuery& linha, TJanelaEstacao& janela);

    // Fills the product, pre-label, line, company, weight and pieces of the box of FRetorno; a
    // failing check leaves its text in vERRO and stops the checks.
    void Verificar(TCaixa& caixa);
    // The reader line's barcode (pre-label at positions 10-19): its pre-label and line, the
    // line's weighing time-out in LIMITE; false with vERRO set.
    bool VerificarPreEtiquetaLeitor(TCaixa& caixa, const QString& codigoBarras, int& limite);
    // Opens the row of the box's line vLinhaProducao and takes its error-label option; false with
    // ERROR_0014 when the line does not exist.
    bool AbrirLinhaCaixa(TCaixa& caixa);
    void Desconectar();

private:
    void LerCaixa(TCaixa& caixa);
    void VerificarPreEtiqueta(TCaixa& caixa);
    void VerificarPesoEPecas(TCaixa& caixa);
    bool AbrirPreEtiqueta(TCaixa& caixa, double id);

    TQuery& Q_LinhaProducao;
    TJanelaEstacao& FJanela;
    TQuery Q_PreEtiquetaCaixa;
};
