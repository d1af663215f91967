/* Help context numbers of the forms, mapped to their topics in Esportazioni.hhp. */
#define IDH_ESPORTAZIONI 100
#define IDH_FILTRI 300
#define IDH_CERCA 600
