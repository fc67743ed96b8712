// What the reading thread reads from the station window while it registers a box: the current
// row of the line list, the current row of the process list and the workstation name; and where
// its monitoring-log lines go.
#pragma once

#include <QString>

// The current row of the window's line list.
struct TLinhaSelecionada {
    double idLinhaProducao = 0;
    double codigoEmpresa = 0;
    QString descricao;
    QString fornecedorEsteiraAutomat;
    int imprimeEtiquetaErro = 0;
};

// The current row of the window's process list (all zero and empty when the list is empty).
struct TProcessoAtual {
    double idProcesso = 0;
    double codigoAlmoxarifado = 0;
    QString agrupar;
    double possuiProcessoIrmao = 0;
};

class TJanelaEstacao {
public:
    virtual ~TJanelaEstacao() = default;
    virtual TLinhaSelecionada LinhaSelecionada() const = 0;
    virtual TProcessoAtual ProcessoAtual() const = 0;
    virtual QString NomeEstacao() const = 0;
    // One line of the monitoring log.
    virtual void Monitoragem(const QString& mensagem) = 0;
};
