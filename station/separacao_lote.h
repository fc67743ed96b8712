// The lot step of a box whose order goes to an export destination that separates lots: the
// order's weight control, the choice between the current lot and a new one, the sample choice,
// and the box's weight, lot, sequence and sample marks on its pre-label.
// It runs inside the box's transaction and holds the lot decisions of the production day until
// that transaction ends, so that stations deciding at the same time take turns.
#pragma once

#include "query.h"

#include <QDateTime>
#include <QString>

// The values of the box the lot step needs.
struct TCaixaLote {
    double ordem = 0;               // the chosen production order
    double sequencialProduto = 0;
    double preEtiqueta = 0;
    double linha = 0;
    double empresa = 0;             // the company of the box's line
    QDateTime dataProducao;
    double peso = 0;                // net weight, kg
    double tara = 0;                // kg
    double pecas = 0;
};

struct TResultadoLote {
    // Empty, or the box's refusal: ERROR_0021 or ERROR_0022 (nothing was written) or ERROR_0020
    // (a sample; its lot and pre-label were written).
    QString erro;
    // The lot and the pre-label were written; they belong with the box's refusal when there is one.
    bool gravado = false;
};

class TSeparacaoLote {
public:
    explicit TSeparacaoLote(const QString& conexao);

    // Nothing happens (an empty result) when the order's destination does not separate lots.
    TResultadoLote Separar(const TCaixaLote& caixa);
    // Reads the destination of the box's order; true when it separates lots.
    bool AbrirDestino(const TCaixaLote& caixa);

private:
    // The current lot as the step reads it before deciding. Its limit, samples and sequence
    // belong to the lot, whatever order or line added its boxes.
    struct TLoteAtual {
        double id = 0;
        double limite = 0;          // peso_limite_lote
        double produzido = 0;       // peso_produzido
        double totalAmostras = 0;
        double amostras = 0;        // samples taken so far (qtd_amostras)
        double peso = 0;            // the net weight of its boxes
        double ultimaSequencia = 0;
        double amostrasAutomaticas = 0;
        double media = 0;           // the average box, 2 decimals
        QDateTime ultimaCriacao;    // when its latest box was weighed
    };
    // The box's place in the lot.
    struct TLugar {
        double lote = 0;
        double sequencia = 0;
        double amostrasAutomaticas = 0;
        double produzido = 0;       // the lot's weight before this box (kept) or this box's (new)
    };

    double Destino(const char* coluna) const;
    void LerLoteAtual(const TCaixaLote& caixa);
    void AbrirLote(const TCaixaLote& caixa, double id);
    void LerTotaisLote();
    bool FaltamAmostras() const;
    QString ControlarPesoOrdem(const TCaixaLote& caixa);
    // ERROR_0021 when the destination leaves the order less than the box; else ERROR_0022 when
    // another order of the destination on the line has more than MEDIA kg left.
    QString ProcurarOrdemPorConcluir(const TCaixaLote& caixa, double media);
    TLugar DecidirLote(const TCaixaLote& caixa, const QDateTime& agora);
    TLugar ManterLote(const TCaixaLote& caixa);
    TLugar AbrirNovoLote(const TCaixaLote& caixa);
    // The sample choice; true when the box is a sample.
    bool EscolherAmostra(const TLugar& lugar) const;
    bool AmostraAleatoria(const TLugar& lugar) const;
    // Whether the box closes its order's lots (ultima_etiqueta_lote).
    bool UltimaDoLote(const TLugar& lugar) const;
    void AbrirVista(const TCaixaLote& caixa, double preEtiqueta, double ordem);
    void PrepararPreEtiqueta(const TCaixaLote& caixa, const TLugar& lugar, const QDateTime& agora);
    void MarcarAmostra(const QDateTime& agora);

    QString FConexao;
    TLoteAtual FAtual;
    TQuery Q_DestinoOP;
    TQuery Q_BloqueiaDiaLote;
    TQuery Q_LoteSeparacao;
    TQuery Q_PreEtiquetaQtdAmostra;
    TQuery Q_TotaisLoteSeparacao;
    TQuery Q_PreEtiqueta;
    TQuery Q_BuscaOPAtiva;
    TQuery Q_AtualizaLoteSeparacao;
    TQuery Q_FechaLoteSeparacao;
    TQuery Q_UltimaSequenciaLote;
    TQuery Q_InsereLoteSeparacao;
    TQuery Q_AtualizaPreEtiqueta;
};
