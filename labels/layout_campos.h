// A field-list layout: every field of its records becomes a select-list expression over the
// layout's data query, evaluated by the database; each record's values make one line of printer
// text, written to a work file and printed, or sent at once when the layout has a Unicode field.
// Every failure is shown to the operator and cancels the box's print with its reason.
#pragma once

#include "etiqueta.h"

#include <QString>
#include <QStringList>
#include <functional>

class TParametrosEtiquetaList;
class TQuery;

class TLayoutCampos {
public:
    using TMostrar = std::function<void(const QString& mensagem, int tamanhoFonte)>;
    using TCancelar = std::function<void(const QString& motivo)>;

    TLayoutCampos(const QString& conexao, const TEtiqueta& etiqueta, TMostrar mostrar, TCancelar cancelar);

    using TMontarParametros = std::function<void(TParametrosEtiquetaList& parametros)>;

    // Prints the layout whose header (id_layout_exp, descricao, sql, ativo) is the current row of
    // CABECALHO, its data query receiving PARAMETROS. True when printed.
    bool Imprimir(const TQuery& cabecalho, const TParametrosEtiquetaList& parametros);
    // As above, the parameters filled by MONTARPARAMETROS as part of the composition: a failure
    // there is a composition error like any other.
    bool Imprimir(const TQuery& cabecalho, const TMontarParametros& montarParametros);
    // The last print found no row to print.
    bool SemRegistros() const { return FSemRegistros; }

private:
    // One column of the composed query: its alias, and whether it holds Unicode text. A column
    // with a width is not printed: it holds the whole number of the fixed-width field CAMPO.
    struct TColuna {
        QString chave;
        bool unicode = false;
        int largura = 0;
        QString campo;
    };

    bool Executar(const TQuery& cabecalho, const std::function<void()>& compor);
    void Compor(const TQuery& cabecalho, const TParametrosEtiquetaList& parametros);
    QString MontarExpressaoCampo(const TQuery& campo, const TQuery& dados, double idLayout);
    void EscreverLinhas(TQuery& composta);
    // Whether COLUNA only checks a number's width; raises the composition error when VALOR
    // does not fit it.
    bool Conferir(const TColuna& coluna, const QString& valor) const;
    void ConferirTamanho(qsizetype bytes) const;
    void Finalizar(double idLayout);

    QString FConexao;
    const TEtiqueta& FEtiqueta;
    TMostrar FMostrar;
    TCancelar FCancelar;
    QString FArquivo;
    QList<TColuna> FColunas;
    bool FDireto = false;
    QString FTextoDireto;
    bool FSemRegistros = false;
    bool FResultado = true;
    int FTamanhoMaximo = 0;
};
