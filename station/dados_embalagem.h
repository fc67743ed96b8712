// The packaging data step: production, slaughter, printed and validity dates, lot parameter,
// weight and piece limits, tare and its parts, piece control and label layout of a box, from
// the product's details with the chosen item, the chosen order, the box's line and the plant
// parameters.
#pragma once

#include "caixa.h"
#include "parametros_planta.h"
#include "query.h"

#include <QDateTime>
#include <QString>

class TDadosEmbalagem {
public:
    // The statements run on the connection CONEXAO, prepared once for every box. DETALHES, ORDEM
    // and LINHA are the rows the order choice and the checks opened for the box.
    TDadosEmbalagem(const QString& conexao, TParametrosPlanta& parametros, const TQuery& detalhes,
                    const TQuery& ordem, const TQuery& linha);

    // Values, tare and piece control of the box whose order was chosen; the server's time is the
    // box's, as the plant parameters hold it.
    void Calcular(TCaixa& caixa);
    void CalculaDatasProducao(TCaixa& caixa);
    // Lot parameter, weight and piece limits, dates, validity date and sex of the chosen item.
    void CalculaValoresProduto(TCaixa& caixa);
    void CalculaTara(TCaixa& caixa);
    // Whether the box's pieces are checked against the raw material's traceability.
    void CalculaControlePecas(TCaixa& caixa);
    // The validity date of the box from the product's details and p_data; invalid when none.
    QDateTime CalculaDataValidade(const TCaixa& caixa) const;
    // The label layout of the box from the product's details (the chosen order's item's, else the
    // material's); 0 when there is no usable one.
    double BuscaLayoutImpressao(const TCaixa& caixa) const;
    // The piece count the last tare was read for (Null: none), and whether it was read.
    QVariant PecasTara() { return Q_Tara.ParamByName("p_qtd_pc").Valor(); }
    bool TaraLida() const { return Q_Tara.Active(); }
    void Desconectar();

private:
    TCampo CampoDetalhe(const QString& coluna) const { return CampoAberto(FDetalhes, coluna); }
    // Whether the destination read by Q (already bound) controls pieces and the line allows it.
    bool DestinoControlaPecas(TQuery& q) const;
    // The layout of the product's material; 0 when it is missing or inactive.
    double LayoutMaterial() const;

    QString FConexao;
    TParametrosPlanta& FParametros;
    const TQuery& FDetalhes;
    const TQuery& FOrdem;
    const TQuery& FLinha;
    TQuery Q_Tara;
    TQuery Q_DestinoAbateOrdemVenda;
    TQuery Q_DestinoAbateMercadoInterno;
};
