// The error table report "Tabela de Erros do PLC / ERP": every error code the station answers
// with, its description and examples of the readings that bring it, under the company's logo, on
// letter paper, as many pages as the rows need.
#pragma once

#include "f_preview.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

class TQuery;

struct TLinhaErro {
    QString codigo;
    QString descricao;
    QStringList exemplos;
};

class TRelatorioErros : public TRelatorio {
public:
    // LINHAS: the open error table query (codigo, descricao, exemplo1, exemplo2), read at each
    // printing; CONEXAO: where the company's logo is read before each printing.
    TRelatorioErros(TQuery& linhas, const QString& conexao);

    bool Imprimir(QPrinter& impressora) override;
    // The logo of the last printing; null when the company has none.
    const QImage& Logotipo() const { return FLogotipo; }

private:
    void ppRListErrorBeforePrint();
    QList<TLinhaErro> LerLinhas() const;

    TQuery& FLinhas;
    QString FConexao;
    QImage FLogotipo;
};

// Writes the report into a new PDF file in the workstation's temporary folder and returns its
// path; raises when the file cannot be written.
QString GravarTabelaErros(TRelatorioErros& relatorio);
