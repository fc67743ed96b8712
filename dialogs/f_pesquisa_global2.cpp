// The lookup of one value, "Contendo" first.
#include "f_pesquisa_global2.h"

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget* parent)
    : TF_PesquisaPorCampo({ComparacoesContendoPrimeiro(), false, true}, parent)
{
    setObjectName("F_PesquisaGlobal2");
}

QVariant TF_PesquisaGlobal2::Open(const QString& sql, int resultField, pgStyle style,
                                  int defaultOperator, int defaultField)
{
    // AbrirUmValor takes the field before the operator, the reverse of Open. Both are int, so a
    // swap would compile unnoticed. No order field is given.
    return AbrirUmValor(sql, resultField, {}, style, defaultField, defaultOperator);
}
