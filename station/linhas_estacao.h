// What a station is started from, read from the database: the user's automated lines (with the
// row "TODAS", in the order of their descriptions), the user's Aplipack line, the chosen line's process and the workstation's label
// printer port; and why a chosen line, day and workstation cannot start.
#pragma once

#include "janela_estacao.h"
#include "query.h"

#include <QList>
#include <optional>

// One row of the line list.
struct TItemLinha {
    double idLinha = 0;
    QString descricao;
};

class TLinhasEstacao {
public:
    explicit TLinhasEstacao(const QString& conexao);

    // Reads the user's lines and Aplipack line; says so when the user has no automated line.
    void Abrir();
    QList<TItemLinha> Itens();
    // The row at INDICE of the list.
    TLinhaSelecionada Linha(int indice);
    std::optional<TEnderecoAutomatizacao> LinhaAplipack() const { return FLinhaAplipack; }
    // The first of the line's processes; all zero when it has none.
    TProcessoAtual Processo(double idLinha);
    // The label printer port of workstation ESTACAO's scale and printer parameters in EMPRESA.
    QString PortaImpressora(const QString& estacao, double empresa);

    // The warning for a line asked for that is not in the list.
    QString LinhaNaoEncontrada(const QString& idLinha) const;
    // Why the station cannot start; empty when it can.
    static QString MotivoSemInicio(const QString& estacao, bool linhaEscolhida, bool dataPreenchida);
    // The warning of a start the host asked for that cannot happen.
    static QString SemInicio(const QString& motivo);

private:
    QString FConexao;
    TQuery Q_Empresa;
    TQuery Q_ValidaTodasLinhasAplipack;
    TQuery Q_Processo;
    TQuery Q_Parametros;
    TQuery Q_ParametrosProducao;
    std::optional<TEnderecoAutomatizacao> FLinhaAplipack;
};
