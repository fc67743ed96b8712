// The lookup of one value with an order field.
#include "f_pesquisa_global5.h"

namespace {

bool CampoRowid(const QString& nome)
{
    // Matches the whole name in any case: "RowId" counts, "ROWID_2" does not.
    return nome.compare("ROWID", Qt::CaseInsensitive) == 0;
}

} // namespace

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* parent)
    : TF_PesquisaPorCampo({ComparacoesIniciadoPrimeiro(), true, true}, parent)
{
    setObjectName("F_PesquisaGlobal5");
}

QVariant TF_PesquisaGlobal5::Open(const QString& sql, int resultField, const QString& orderField,
                                  pgStyle style, int defaultOperator, int defaultField)
{
    // The field goes before the operator here, the reverse of Open's own parameters. Both are int,
    // so the compiler would not catch a swap.
    return AbrirUmValor(sql, resultField, orderField, style, defaultField, defaultOperator);
}

bool TF_PesquisaGlobal5::CampoPesquisavel(const QString& nome) const
{
    return !CampoRowid(nome);
}

bool TF_PesquisaGlobal5::ColunaVisivel(const QString& nome) const
{
    return !CampoRowid(nome);
}
