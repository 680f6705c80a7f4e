/*
 * Describes the schema of the program's local ObjectBox database and opens the store with it. A
 * static table of entities is fed through a model builder, and the resulting entity definitions
 * are kept for the life of the program. Each opening copies those definitions into a new model,
 * adds the last-used ids, validates it, binds the C++ entity classes and passes it to the store.
 * The table, the list of bindings and the last-id constants describe one schema, so a change to
 * one usually needs a change to the others. The caller chooses the folder and owns the opened
 * store.
 */
#include "objectbox.g.h"

#include "core/objectbox/entities/entities.h"

#include <filesystem>

namespace objectboxmodel {

using objectstore::PropertyType;

// Ids and uids identify data that is already stored. By ObjectBox's rules a rename changes only
// the name here, while a new uid makes a different property that starts without the old values.
// Property ids count within one entity, so `id` is 1 in every row. Index ids count across the
// whole model: CustomerEntity has 1 on uuid and 58 on serverId, CategoryEntity has 3 and 59. A
// removed property leaves a gap that must not be filled again: CategoryEntity goes from 3 to 5 and
// lists 4 as retired.
const std::vector<EntitySpec>& entitySpecs() {
    // name, id, uid, last property; properties (id, uid, name, type, flags, index, link target);
    // standalone relations; retired property ids.
    static const std::vector<EntitySpec> specs = {
        {"CustomerEntity", 4, 3245287210101677540ULL, {11, 8243639728169532173ULL},
         {
             {1, 3390316216943872833ULL, "id", PropertyType::Long, 1, {}, nullptr},
             {2, 7198128816048532395ULL, "serverId", PropertyType::Long, 520, {58, 342696135246391892ULL}, nullptr},
             {3, 7463900480056759720ULL, "name", PropertyType::String, 0, {}, nullptr},
             {4, 7686439549956425061ULL, "phone", PropertyType::String, 0, {}, nullptr},
             {5, 6255071074927727758ULL, "email", PropertyType::String, 0, {}, nullptr},
             {6, 5834409847032033964ULL, "synced", PropertyType::Bool, 0, {}, nullptr},
             {7, 3527019748544608871ULL, "updatedAt", PropertyType::Long, 0, {}, nullptr},
             {8, 6833175659859926005ULL, "uuid", PropertyType::String, 2080, {1, 3622405431205269520ULL}, nullptr},
             {9, 3771672950368795059ULL, "deleted", PropertyType::Bool, 0, {}, nullptr},
             {10, 2088081516803256089ULL, "deviceId", PropertyType::String, 0, {}, nullptr},
             {11, 8243639728169532173ULL, "shopId", PropertyType::Long, 0, {}, nullptr},
         },
         {},
         {}},
        {"CategoryEntity", 5, 1107740180665189616ULL, {12, 566705463346527716ULL},
         {
             {1, 3007839409652258073ULL, "id", PropertyType::Long, 1, {}, nullptr},
             {2, 2826824363094349274ULL, "uuid", PropertyType::String, 2048, {3, 5397390726120207009ULL}, nullptr},
             {3, 2906739319386648052ULL, "serverId", PropertyType::Long, 520, {59, 2941699154415178480ULL}, nullptr},
             {5, 1458333052595181208ULL, "status", PropertyType::Bool, 0, {}, nullptr},
             {6, 9189270332544565437ULL, "translationsJson", PropertyType::String, 0, {}, nullptr},
             {7, 7883045456038924538ULL, "synced", PropertyType::Bool, 0, {}, nullptr},
             {8, 714572490631727731ULL, "deleted", PropertyType::Bool, 0, {}, nullptr},
             {9, 4414481670859829530ULL, "updatedAt", PropertyType::Long, 0, {}, nullptr},
             {10, 4905245232648680973ULL, "deviceId", PropertyType::String, 0, {}, nullptr},
             {11, 421493630456331199ULL, "shopId", PropertyType::Long, 0, {}, nullptr},
         },
         {},
         {4, 12}},
        {"UnitEntity", 6, 4941948198435758866ULL, {11, 1350064445666599041ULL},
         {
             {1, 3577300901087103784ULL, "id", PropertyType::Long, 1, {}, nullptr},
             {2, 6414235215195686906ULL, "uuid", PropertyType::String, 2048, {4, 4717117714911382906ULL}, nullptr},
             {3, 945972585469464807ULL, "serverId", PropertyType::Long, 520, {60, 4198231282354015436ULL}, nullptr},
             {4, 1604689396728190398ULL, "shopId", PropertyType::Long, 0, {}, nullptr},
             {5, 7160919885420573819ULL, "code", PropertyType::String, 0, {}, nullptr},
             {6, 5063624453763614244ULL, "name", PropertyType::String, 0, {}, nullptr},
             {7, 438383657558549070ULL, "status", PropertyType::Bool, 0, {}, nullptr},
             {8, 57759916565779059ULL, "synced", PropertyType::Bool, 0, {}, nullptr},
             {9, 2087509853088140369ULL, "deleted", PropertyType::Bool, 0, {}, nullptr},
             {10, 1652025662979702264ULL, "updatedAt", PropertyType::Long, 0, {}, nullptr},
             {11, 1350064445666599041ULL, "deviceId", PropertyType::String, 0, {}, nullptr},
         },
         {},
         {}},
        {"ProductMultiUnitEntity", 7, 8082900569873061005ULL, {7, 5331218164072662307ULL},
         {
             {1, 5510094486296050112ULL, "id", PropertyType::Long, 1, {}, nullptr},
             {2, 2157591738833346468ULL, "productId", PropertyType::Long, 0, {}, nullptr},
             {3, 947493538655223700ULL, "unitId", PropertyType::Relation, 520, {16, 2753645961821186407ULL}, "UnitEntity"},
             {4, 7392467640041165247ULL, "conversionFactor", PropertyType::Double, 0, {}, nullptr},
             {5, 4797015241743415628ULL, "salePrice", PropertyType::Double, 0, {}, nullptr},
             {6, 7291571868587638459ULL, "purchasePrice", PropertyType::Double, 0, {}, nullptr},
         },
         {},
         {7}},
        {"SupplierEntity", 8, 4625520183397044455ULL, {13, 1745855333429667793ULL},
         {
             {1, 9148346882485883973ULL, "id", PropertyType::Long, 1, {}, nullptr},
             {2, 6837060676729888475ULL, "uuid", PropertyType::String, 2080, {5, 1776976385966888800ULL}, nullptr},
             {3, 6878525245753731340ULL, "serverId", PropertyType::Long, 520, {61, 5773326090736254896ULL}, nullptr},
             {4, 1327266189053724131ULL, "shopId", PropertyType::Long, 0, {}, nullptr},
             {5, 6246100852785997472ULL, "name", PropertyType::String, 0, {}, nullptr},
             {6, 8298495593267725869ULL, "phone", PropertyType::String, 0, {}, nullptr},
             {7, 2397181047784968033ULL, "email", PropertyType::String, 0, {}, nullptr},
             {8, 2106866311845177220ULL, "address", PropertyType::String, 0, {}, nullptr},
             {9, 6512551478444853527ULL, "status", PropertyType::Bool, 0, {}, nullptr},
             {10, 775180841487574302ULL, "synced", PropertyType::Bool, 0, {}, nullptr},
             {11, 6638612858232372761ULL, "deleted", PropertyType::Bool, 0, {}, nullptr},
             {12, 613704888887659197ULL, "updatedAt", PropertyType::Long, 0, {}, nullptr},
             {13, 1745855333429667793ULL, "deviceId", PropertyType::String, 0, {}, nullptr},
         },
         {},
         {}},
        {"BranchEntity", 9, 238329592059683275ULL, {12, 1027021522497921893ULL},
         {
             {1, 1852755777304309378ULL, "id", PropertyType::Long, 1, {}, nullptr},
             {2, 3916896597024822514ULL, "uuid", PropertyType::String, 2080, {6, 357912504537719610ULL}, nullptr},
             {3, 7418193969612737037ULL, "serverId", PropertyType::Long, 520, {62, 5738897066944233495ULL}, nullptr},
             {4, 3897962204800437787ULL, "name", PropertyType::String, 0, {}, nullptr},
             {5, 4459169894964508543ULL, "address", PropertyType::String, 0, {}, nullptr},
             {6, 5657008399123938775ULL, "phone", PropertyType::String, 0, {}, nullptr},
             {7, 3137456384998864831ULL, "synced", PropertyType::Bool, 0, {}, nullptr},
             {8, 3038417117835645733ULL, "deleted", PropertyType::Bool, 0, {}, nullptr},
             {9, 8990660142629336765ULL, "updatedAt", PropertyType::Long, 0, {}, nullptr},
             {10, 3468676477484427085ULL, "deviceId", PropertyType::String, 0, {}, nullptr},
             {11, 7536196486477843934ULL, "shopId", PropertyType::Long, 0, {}, nullptr},
             {12, 1027021522497921893ULL, "status", PropertyType::Bool, 0, {}, nullptr},
         },
         {},
         {}},
        {"PurchaseEntity", 10, 7227565743959595277ULL, {20, 4217585512384689203ULL},
         {
             {1, 7107456808833526861ULL, "id", PropertyType::Long, 1, {}, nullptr},
             {2, 7733266348767412059ULL, "uuid", PropertyType::String, 2048, {7, 996807278663909003ULL}, nullptr},
             {3, 7411845044598190155ULL, "serverId", PropertyType::Long, 520, {63, 742023016828497186ULL}, nullptr},
             {4, 957523861415748369ULL, "shopId", PropertyType::Long, 0, {}, nullptr},
             {5, 2090419166315680440ULL, "branchId", PropertyType::Relation, 520, {38, 3830482819094546873ULL}, "BranchEntity"},
             {6, 7404925719562666402ULL, "supplierId", PropertyType::Relation, 520, {39, 7099515362852372351ULL}, "SupplierEntity"},
             {7, 7569878237094897437ULL, "invoiceNo", PropertyType::String, 0, {}, nullptr},
             {8, 5776558309242168353ULL, "purchaseDate", PropertyType::Long, 0, {}, nullptr},
             {9, 7322185038821560855ULL, "subtotal", PropertyType::Double, 0, {}, nullptr},
             {10, 6092714797981341044ULL, "discount", PropertyType::Double, 0, {}, nullptr},
             {11, 2874225619573157902ULL, "tax", PropertyType::Double, 0, {}, nullptr},
             {12, 9212884989880243889ULL, "total", PropertyType::Double, 0, {}, nullptr},
             {13, 4578500063846258612ULL, "notes", PropertyType::String, 0, {}, nullptr},
             {14, 4147545326645801122ULL, "synced", PropertyType::Bool, 0, {}, nullptr},
             {15, 706538184717897004ULL, "deleted", PropertyType::Bool, 0, {}, nullptr},
             {16, 4655029865546925137ULL, "updatedAt", PropertyType::Long, 0, {}, nullptr},
             {17, 263071121026612815ULL, "deviceId", PropertyType::String, 0, {}, nullptr},
             {20, 4217585512384689203ULL, "paid", PropertyType::Double, 0, {}, nullptr},
         },
         {},
         {18, 19}},
        {"PurchaseItemEntity", 11, 7398042773744288053ULL, {14, 7978004509667011404ULL},
         {
             {1, 5572385973970915771ULL, "id", PropertyType::Long, 1, {}, nullptr},
             {2, 2320919337201350765ULL, "purchaseId", PropertyType::Relation, 520, {11, 8124493389657158519ULL}, "PurchaseEntity"},
             {3, 4246534529828380754ULL, "productId", PropertyType::Relation, 520, {12, 5641919364884658709ULL}, "ProductEntity"},
             {4, 5398123404557013483ULL, "unitId", PropertyType::Long, 0, {}, nullptr},
             {5, 8567902395779281645ULL, "conversionFactor", PropertyType::Double, 0, {}, nullptr},
             {6, 8706166894430718019ULL, "qty", PropertyType::Double, 0, {}, nullptr},
             {7, 1060574936431528981ULL, "price", PropertyType::Double, 0, {}, nullptr},
             {8, 7308808579373143177ULL, "taxPercent", PropertyType::Double, 0, {}, nullptr},
             {9, 5289357010633512738ULL, "taxAmount", PropertyType::Double, 0, {}, nullptr},
             {10, 8252220063375067922ULL, "discount", PropertyType::Double, 0, {}, nullptr},
             {11, 854477249693898052ULL, "total", PropertyType::Double, 0, {}, nullptr},
             {13, 8539139711035175472ULL, "unitName", PropertyType::String, 0, {}, nullptr},
             {14, 7978004509667011404ULL, "unitUuid", PropertyType::String, 0, {}, nullptr},
         },
         {},
         {12}},
        {"ProductEntity", 13, 2971207982218679254ULL, {18, 9091521389672894343ULL},
         {
             {1, 2615906081932958421ULL, "id", PropertyType::Long, 1, {}, nullptr},
             {2, 4211429583738066524ULL, "uuid", PropertyType::String, 2048, {13, 705215861409180435ULL}, nullptr},
             {3, 632980179587968015ULL, "serverId", PropertyType::Long, 520, {64, 5527114024291114458ULL}, nullptr},
             {4, 4068995189734631584ULL, "shopId", PropertyType::Long, 0, {}, nullptr},
             {5, 5894873591096872056ULL, "sku", PropertyType::String, 0, {}, nullptr},
             {6, 7892738726414353030ULL, "barcode", PropertyType::String, 0, {}, nullptr},
             {7, 3518791154741712771ULL, "purchasePrice", PropertyType::Double, 0, {}, nullptr},
             {8, 3855147621318014011ULL, "salePrice", PropertyType::Double, 0, {}, nullptr},
             {9, 1328511032100691484ULL, "taxPercent", PropertyType::Double, 0, {}, nullptr},
             {10, 5081381559669821302ULL, "status", PropertyType::Bool, 0, {}, nullptr},
             {11, 7685646990605337525ULL, "categoryId", PropertyType::Relation, 520, {14, 1911779691444357957ULL}, "CategoryEntity"},
             {12, 1152590954872679937ULL, "unitId", PropertyType::Relation, 520, {15, 621869602574052570ULL}, "UnitEntity"},
             {14, 2725950086008466301ULL, "translationsJson", PropertyType::String, 0, {}, nullptr},
             {15, 8486854170414187065ULL, "synced", PropertyType::Bool, 0, {}, nullptr},
             {16, 3552559688745709231ULL, "deleted", PropertyType::Bool, 0, {}, nullptr},
             {17, 569842995565548528ULL, "updatedAt", PropertyType::Long, 0, {}, nullptr},
             {18, 9091521389672894343ULL, "deviceId", PropertyType::String, 0, {}, nullptr},
         },
         {{3, 4251222451592220600ULL, "multiUnits", 7, 8082900569873061005ULL}},
         {13}},
        {"StockEntity", 14, 3637248416370880757ULL, {13, 5311087372882527362ULL},
         {
             {1, 3383196689531531980ULL, "id", PropertyType::Long, 1, {}, nullptr},
             {2, 3804524801130316915ULL, "productId", PropertyType::Long, 8, {17, 4653593242336704888ULL}, nullptr},
             {3, 7900067861607926123ULL, "branchId", PropertyType::Long, 8, {18, 3110398362845744906ULL}, nullptr},
             {4, 2694716318984595521ULL, "shopId", PropertyType::Long, 0, {}, nullptr},
             {5, 2160467117918470728ULL, "quantity", PropertyType::Double, 0, {}, nullptr},
             {6, 2085531764787764646ULL, "productName", PropertyType::String, 0, {}, nullptr},
             {7, 5811510459548834251ULL, "sku", PropertyType::String, 0, {}, nullptr},
             {8, 353236614991306423ULL, "barcode", PropertyType::String, 0, {}, nullptr},
             {9, 3152228263884043814ULL, "categoryName", PropertyType::String, 0, {}, nullptr},
             {10, 3930449030779032943ULL, "updatedAt", PropertyType::Long, 0, {}, nullptr},
             {11, 5697387408809163090ULL, "synced", PropertyType::Bool, 0, {}, nullptr},
             {12, 2932926101218859895ULL, "deleted", PropertyType::Bool, 0, {}, nullptr},
             {13, 5311087372882527362ULL, "deviceId", PropertyType::String, 0, {}, nullptr},
         },
         {},
         {}},
        {"AccountHeadEntity", 15, 5146332173298545015ULL, {11, 209426018908961932ULL},
         {
             {1, 5268306808492531718ULL, "id", PropertyType::Long, 1, {}, nullptr},
             {2, 52232843140807041ULL, "uuid", PropertyType::String, 2080, {19, 2692080198515400629ULL}, nullptr},
             {3, 5878759154027410323ULL, "serverId", PropertyType::Long, 520, {65, 3821062406990222202ULL}, nullptr},
             {4, 6953458814438799475ULL, "shopId", PropertyType::Long, 0, {}, nullptr},
             {5, 5689201326490147495ULL, "name", PropertyType::String, 0, {}, nullptr},
             {6, 6299130913055562387ULL, "type", PropertyType::String, 0, {}, nullptr},
             {7, 6786389779480175155ULL, "status", PropertyType::Bool, 0, {}, nullptr},
             {8, 6374251010243662925ULL, "synced", PropertyType::Bool, 0, {}, nullptr},
             {9, 2471479902174816383ULL, "deleted", PropertyType::Bool, 0, {}, nullptr},
             {10, 6878398506380731130ULL, "updatedAt", PropertyType::Long, 0, {}, nullptr},
             {11, 209426018908961932ULL, "deviceId", PropertyType::String, 0, {}, nullptr},
         },
         {},
         {}},
        {"PaymentEntity", 16, 1218935337452970843ULL, {14, 3938723616140131975ULL},
         {
             {1, 9105916061553631089ULL, "id", PropertyType::Long, 1, {}, nullptr},
             {2, 6548384321844167715ULL, "uuid", PropertyType::String, 2048, {20, 8384615354760510369ULL}, nullptr},
             {3, 7452505456852737518ULL, "serverId", PropertyType::Long, 520, {66, 1271293215192500424ULL}, nullptr},
             {4, 8286315225835343789ULL, "shopId", PropertyType::Long, 0, {}, nullptr},
             {5, 3919027973274010922ULL, "accountHeadId", PropertyType::Relation, 520, {21, 5854496725595951919ULL}, "AccountHeadEntity"},
             {6, 5457684416158779535ULL, "supplierId", PropertyType::Relation, 520, {22, 3007546718280214604ULL}, "SupplierEntity"},
             {7, 2645978202458061717ULL, "customerId", PropertyType::Relation, 520, {23, 6800149553781962777ULL}, "CustomerEntity"},
             {8, 1519496248419414332ULL, "amount", PropertyType::Double, 0, {}, nullptr},
             {9, 1530485298852863965ULL, "date", PropertyType::Long, 0, {}, nullptr},
             {10, 7280264738083855399ULL, "note", PropertyType::String, 0, {}, nullptr},
             {11, 2417314113039689712ULL, "synced", PropertyType::Bool, 0, {}, nullptr},
             {12, 6365206843967084543ULL, "deleted", PropertyType::Bool, 0, {}, nullptr},
             {13, 1749358146530613646ULL, "updatedAt", PropertyType::Long, 0, {}, nullptr},
             {14, 3938723616140131975ULL, "deviceId", PropertyType::String, 0, {}, nullptr},
         },
         {},
         {}},
        {"ReceiptEntity", 17, 6179955803781823849ULL, {14, 2016979189676683011ULL},
         {
             {1, 8584160425066625096ULL, "id", PropertyType::Long, 1, {}, nullptr},
             {2, 7522205116520549839ULL, "uuid", PropertyType::String, 2048, {24, 2927978924859339451ULL}, nullptr},
             {3, 4038647636859089309ULL, "serverId", PropertyType::Long, 520, {67, 5023827547634983047ULL}, nullptr},
             {4, 1455431234124052074ULL, "shopId", PropertyType::Long, 0, {}, nullptr},
             {5, 7782701107022062619ULL, "accountHeadId", PropertyType::Relation, 520, {25, 295839035846611678ULL}, "AccountHeadEntity"},
             {6, 1480841908449393539ULL, "supplierId", PropertyType::Relation, 520, {26, 6986103648883403767ULL}, "SupplierEntity"},
             {7, 4676312477621574138ULL, "customerId", PropertyType::Relation, 520, {27, 3210220873353687013ULL}, "CustomerEntity"},
             {8, 7869288947404514518ULL, "amount", PropertyType::Double, 0, {}, nullptr},
             {9, 7849773344756442167ULL, "date", PropertyType::Long, 0, {}, nullptr},
             {10, 8945601975930676758ULL, "note", PropertyType::String, 0, {}, nullptr},
             {11, 7008276501566416102ULL, "synced", PropertyType::Bool, 0, {}, nullptr},
             {12, 4525136704982871694ULL, "deleted", PropertyType::Bool, 0, {}, nullptr},
             {13, 4971439849956369618ULL, "updatedAt", PropertyType::Long, 0, {}, nullptr},
             {14, 2016979189676683011ULL, "deviceId", PropertyType::String, 0, {}, nullptr},
         },
         {},
         {}},
        {"SaleEntity", 18, 4864669505364094531ULL, {22, 5469544155927739885ULL},
         {
             {1, 392915869587048032ULL, "id", PropertyType::Long, 1, {}, nullptr},
             {2, 171672173102925114ULL, "uuid", PropertyType::String, 2048, {28, 1704453319787527926ULL}, nullptr},
             {3, 4659225346921630683ULL, "serverId", PropertyType::Long, 520, {68, 1970040108762953559ULL}, nullptr},
             {4, 8448129456897777594ULL, "shopId", PropertyType::Long, 0, {}, nullptr},
             {5, 2489272139619372965ULL, "branchId", PropertyType::Relation, 520, {40, 6437237898347556346ULL}, "BranchEntity"},
             {6, 2876877128476115362ULL, "customerId", PropertyType::Relation, 520, {41, 7422120711078541627ULL}, "CustomerEntity"},
             {9, 5014057256163891880ULL, "invoiceNo", PropertyType::String, 0, {}, nullptr},
             {10, 4284180504419478297ULL, "saleDate", PropertyType::Long, 0, {}, nullptr},
             {11, 3968311550321724985ULL, "accountHeadId", PropertyType::Relation, 520, {42, 3262376254026618827ULL}, "AccountHeadEntity"},
             {13, 4203801209029665448ULL, "paidAmount", PropertyType::Double, 0, {}, nullptr},
             {14, 1917645655451070598ULL, "subtotal", PropertyType::Double, 0, {}, nullptr},
             {15, 1663022082965787681ULL, "discount", PropertyType::Double, 0, {}, nullptr},
             {16, 3010955197829725314ULL, "tax", PropertyType::Double, 0, {}, nullptr},
             {17, 3257755728802038881ULL, "total", PropertyType::Double, 0, {}, nullptr},
             {18, 7597678264526158026ULL, "notes", PropertyType::String, 0, {}, nullptr},
             {19, 8681011500987998021ULL, "synced", PropertyType::Bool, 0, {}, nullptr},
             {20, 1398063091959377675ULL, "deleted", PropertyType::Bool, 0, {}, nullptr},
             {21, 838188317100633752ULL, "updatedAt", PropertyType::Long, 0, {}, nullptr},
             {22, 5469544155927739885ULL, "deviceId", PropertyType::String, 0, {}, nullptr},
         },
         {},
         {7, 8, 12}},
        {"SaleItemEntity", 19, 1357350917674438233ULL, {13, 8263389670476342810ULL},
         {
             {1, 4066660685497787006ULL, "id", PropertyType::Long, 1, {}, nullptr},
             {2, 7264097634132633266ULL, "saleId", PropertyType::Relation, 520, {29, 6533362981731505432ULL}, "SaleEntity"},
             {3, 29158267289722964ULL, "productId", PropertyType::Relation, 520, {30, 8092366897961781613ULL}, "ProductEntity"},
             {4, 3244373220329410282ULL, "unitId", PropertyType::Long, 0, {}, nullptr},
             {5, 391153869757262749ULL, "unitName", PropertyType::String, 0, {}, nullptr},
             {6, 287491928819353301ULL, "conversionFactor", PropertyType::Double, 0, {}, nullptr},
             {7, 8186075440824138692ULL, "quantity", PropertyType::Double, 0, {}, nullptr},
             {8, 3805637018479852048ULL, "price", PropertyType::Double, 0, {}, nullptr},
             {9, 6082504242849077669ULL, "taxPercent", PropertyType::Double, 0, {}, nullptr},
             {10, 8311612873237630958ULL, "taxAmount", PropertyType::Double, 0, {}, nullptr},
             {11, 4606304923895638085ULL, "discount", PropertyType::Double, 0, {}, nullptr},
             {12, 4427336871483225920ULL, "total", PropertyType::Double, 0, {}, nullptr},
             {13, 8263389670476342810ULL, "unitUuid", PropertyType::String, 0, {}, nullptr},
         },
         {},
         {}},
        {"SaleReturnEntity", 20, 318470738161049283ULL, {24, 979868296368003072ULL},
         {
             {1, 8517044697521028050ULL, "id", PropertyType::Long, 1, {}, nullptr},
             {2, 958444829367093205ULL, "uuid", PropertyType::String, 2048, {31, 8267149972099101492ULL}, nullptr},
             {3, 7445175890142585185ULL, "serverId", PropertyType::Long, 520, {69, 755471392907106092ULL}, nullptr},
             {4, 1879518330690143888ULL, "shopId", PropertyType::Long, 0, {}, nullptr},
             {5, 79783113350085916ULL, "branchId", PropertyType::Relation, 520, {34, 8522525331213554066ULL}, "BranchEntity"},
             {8, 92326733154482805ULL, "returnDate", PropertyType::Long, 0, {}, nullptr},
             {9, 5810605697283028577ULL, "accountHeadId", PropertyType::Relation, 520, {44, 2716914063700369629ULL}, "AccountHeadEntity"},
             {12, 8534144343083161862ULL, "subtotal", PropertyType::Double, 0, {}, nullptr},
             {13, 5895937203007691904ULL, "discount", PropertyType::Double, 0, {}, nullptr},
             {14, 2251355749033307640ULL, "tax", PropertyType::Double, 0, {}, nullptr},
             {15, 2977704391722029823ULL, "total", PropertyType::Double, 0, {}, nullptr},
             {16, 3567344570593772884ULL, "notes", PropertyType::String, 0, {}, nullptr},
             {17, 2394841568492333370ULL, "synced", PropertyType::Bool, 0, {}, nullptr},
             {18, 6397244125566065529ULL, "deleted", PropertyType::Bool, 0, {}, nullptr},
             {19, 1930295332352122410ULL, "updatedAt", PropertyType::Long, 0, {}, nullptr},
             {20, 3995289792176713405ULL, "deviceId", PropertyType::String, 0, {}, nullptr},
             {21, 3076118234267234158ULL, "customerId", PropertyType::Relation, 520, {43, 7640597118108609761ULL}, "CustomerEntity"},
             {22, 1322599199939629343ULL, "invoiceNo", PropertyType::String, 0, {}, nullptr},
             {23, 1134678317510660168ULL, "paidAmount", PropertyType::Double, 0, {}, nullptr},
             {24, 979868296368003072ULL, "saleId", PropertyType::Relation, 520, {45, 4154727619552633938ULL}, "SaleEntity"},
         },
         {},
         {6, 7, 10, 11}},
        {"SaleReturnItemEntity", 21, 7665431666638938721ULL, {16, 7101054847023447219ULL},
         {
             {1, 8495052240424318527ULL, "id", PropertyType::Long, 1, {}, nullptr},
             {2, 6456294070495638074ULL, "saleReturnId", PropertyType::Relation, 520, {32, 7754743086422356160ULL}, "SaleReturnEntity"},
             {3, 7143206890913868590ULL, "productId", PropertyType::Relation, 520, {33, 61557600020013439ULL}, "ProductEntity"},
             {4, 5311882220064976562ULL, "unitId", PropertyType::Long, 0, {}, nullptr},
             {5, 8207811784482453556ULL, "unitName", PropertyType::String, 0, {}, nullptr},
             {6, 2410260835149022497ULL, "conversionFactor", PropertyType::Double, 0, {}, nullptr},
             {7, 9091246027448196920ULL, "quantity", PropertyType::Double, 0, {}, nullptr},
             {8, 4844922477186036174ULL, "price", PropertyType::Double, 0, {}, nullptr},
             {9, 1832002761267912500ULL, "taxPercent", PropertyType::Double, 0, {}, nullptr},
             {10, 1953698235687905313ULL, "taxAmount", PropertyType::Double, 0, {}, nullptr},
             {11, 4155473670781444008ULL, "discount", PropertyType::Double, 0, {}, nullptr},
             {12, 6467594643009912528ULL, "total", PropertyType::Double, 0, {}, nullptr},
             {16, 7101054847023447219ULL, "unitUuid", PropertyType::String, 0, {}, nullptr},
         },
         {},
         {13, 14, 15}},
        {"PurchaseReturnEntity", 22, 4109549832562632122ULL, {20, 2332449059902362571ULL},
         {
             {1, 4161794366544809428ULL, "id", PropertyType::Long, 1, {}, nullptr},
             {2, 8291320290880767399ULL, "uuid", PropertyType::String, 2048, {46, 6661294370499739109ULL}, nullptr},
             {3, 6727884786688451342ULL, "serverId", PropertyType::Long, 520, {70, 1539364928695297214ULL}, nullptr},
             {4, 4734929846015556332ULL, "shopId", PropertyType::Long, 0, {}, nullptr},
             {5, 9217427921771980949ULL, "branchId", PropertyType::Relation, 520, {47, 3887452909815890211ULL}, "BranchEntity"},
             {6, 5882739854578896855ULL, "supplierId", PropertyType::Relation, 520, {48, 2592341702642662633ULL}, "SupplierEntity"},
             {7, 6314457589690366763ULL, "accountHeadId", PropertyType::Relation, 520, {49, 1588758136636423194ULL}, "AccountHeadEntity"},
             {8, 291763002293699218ULL, "purchaseId", PropertyType::Relation, 520, {50, 7721730599767167878ULL}, "PurchaseEntity"},
             {9, 7716831152172240368ULL, "invoiceNo", PropertyType::String, 0, {}, nullptr},
             {10, 7756829452883381061ULL, "returnDate", PropertyType::Long, 0, {}, nullptr},
             {11, 4011275304645488758ULL, "paidAmount", PropertyType::Double, 0, {}, nullptr},
             {12, 2226408093011810631ULL, "subtotal", PropertyType::Double, 0, {}, nullptr},
             {13, 4166625204646258161ULL, "discount", PropertyType::Double, 0, {}, nullptr},
             {14, 2801599430659682721ULL, "tax", PropertyType::Double, 0, {}, nullptr},
             {15, 7586748371738902017ULL, "total", PropertyType::Double, 0, {}, nullptr},
             {16, 5566795313318775740ULL, "notes", PropertyType::String, 0, {}, nullptr},
             {17, 6777467645627912392ULL, "synced", PropertyType::Bool, 0, {}, nullptr},
             {18, 3371723795694138886ULL, "deleted", PropertyType::Bool, 0, {}, nullptr},
             {19, 8464061605511392413ULL, "updatedAt", PropertyType::Long, 0, {}, nullptr},
             {20, 2332449059902362571ULL, "deviceId", PropertyType::String, 0, {}, nullptr},
         },
         {},
         {}},
        {"PurchaseReturnItemEntity", 23, 4262874673273216309ULL, {13, 4972407891684165371ULL},
         {
             {1, 7020706888284663413ULL, "id", PropertyType::Long, 1, {}, nullptr},
             {2, 7337376374420507468ULL, "purchaseReturnId", PropertyType::Relation, 520, {51, 6337681213321489944ULL}, "PurchaseReturnEntity"},
             {3, 8772161393782181045ULL, "productId", PropertyType::Relation, 520, {52, 3143892492790476238ULL}, "ProductEntity"},
             {4, 7828608088029941874ULL, "unitId", PropertyType::Long, 0, {}, nullptr},
             {5, 6644509478682499328ULL, "unitName", PropertyType::String, 0, {}, nullptr},
             {6, 8857054511627531592ULL, "conversionFactor", PropertyType::Double, 0, {}, nullptr},
             {7, 5752831359103694521ULL, "quantity", PropertyType::Double, 0, {}, nullptr},
             {8, 2121171724154290420ULL, "price", PropertyType::Double, 0, {}, nullptr},
             {9, 3673267819640067433ULL, "taxPercent", PropertyType::Double, 0, {}, nullptr},
             {10, 604411210287816411ULL, "taxAmount", PropertyType::Double, 0, {}, nullptr},
             {11, 7109555265360483034ULL, "discount", PropertyType::Double, 0, {}, nullptr},
             {12, 859781310063670805ULL, "total", PropertyType::Double, 0, {}, nullptr},
             {13, 4972407891684165371ULL, "unitUuid", PropertyType::String, 0, {}, nullptr},
         },
         {},
         {}},
        {"EstimateEntity", 24, 1252686894547656273ULL, {19, 2189227591314756034ULL},
         {
             {1, 3748504874202708911ULL, "id", PropertyType::Long, 1, {}, nullptr},
             {2, 7031338405333955487ULL, "uuid", PropertyType::String, 2048, {53, 1991173903902873009ULL}, nullptr},
             {3, 403642266551859451ULL, "serverId", PropertyType::Long, 520, {71, 89595592479762074ULL}, nullptr},
             {4, 6734297941973634946ULL, "shopId", PropertyType::Long, 0, {}, nullptr},
             {5, 1520714185569265614ULL, "branchId", PropertyType::Relation, 520, {54, 2169006988551848791ULL}, "BranchEntity"},
             {6, 3507172044143108382ULL, "customerId", PropertyType::Relation, 520, {55, 620157956933942155ULL}, "CustomerEntity"},
             {7, 3693926697790229129ULL, "estimateNo", PropertyType::String, 0, {}, nullptr},
             {8, 4895136846047905381ULL, "estimateDate", PropertyType::Long, 0, {}, nullptr},
             {9, 7266385806185494777ULL, "subtotal", PropertyType::Double, 0, {}, nullptr},
             {10, 4878333571543646038ULL, "discount", PropertyType::Double, 0, {}, nullptr},
             {11, 7315836355866500062ULL, "tax", PropertyType::Double, 0, {}, nullptr},
             {12, 7113040457414765989ULL, "total", PropertyType::Double, 0, {}, nullptr},
             {13, 255638225393432258ULL, "notes", PropertyType::String, 0, {}, nullptr},
             {14, 8153683760522216311ULL, "isConverted", PropertyType::Bool, 0, {}, nullptr},
             {15, 3526319409798554643ULL, "convertedSaleId", PropertyType::Long, 0, {}, nullptr},
             {16, 1328197956070684564ULL, "synced", PropertyType::Bool, 0, {}, nullptr},
             {17, 3700968641758799493ULL, "deleted", PropertyType::Bool, 0, {}, nullptr},
             {18, 1023752021188526362ULL, "updatedAt", PropertyType::Long, 0, {}, nullptr},
             {19, 2189227591314756034ULL, "deviceId", PropertyType::String, 0, {}, nullptr},
         },
         {},
         {}},
        {"EstimateItemEntity", 25, 352114499085401736ULL, {13, 7583091541381568386ULL},
         {
             {1, 7943048307831653753ULL, "id", PropertyType::Long, 1, {}, nullptr},
             {2, 8042348772207982559ULL, "estimateId", PropertyType::Relation, 520, {56, 7984810208558846697ULL}, "EstimateEntity"},
             {3, 847557368925556232ULL, "productId", PropertyType::Relation, 520, {57, 400308776292466936ULL}, "ProductEntity"},
             {4, 2833940369936631564ULL, "unitId", PropertyType::Long, 0, {}, nullptr},
             {5, 5441673628360960681ULL, "unitName", PropertyType::String, 0, {}, nullptr},
             {6, 8651759378282453082ULL, "conversionFactor", PropertyType::Double, 0, {}, nullptr},
             {7, 8261231573230043651ULL, "quantity", PropertyType::Double, 0, {}, nullptr},
             {8, 388216846429096373ULL, "price", PropertyType::Double, 0, {}, nullptr},
             {9, 1996230689009388658ULL, "taxPercent", PropertyType::Double, 0, {}, nullptr},
             {10, 4274491006315535784ULL, "taxAmount", PropertyType::Double, 0, {}, nullptr},
             {11, 1003516557898638250ULL, "discount", PropertyType::Double, 0, {}, nullptr},
             {12, 6481384777580881208ULL, "total", PropertyType::Double, 0, {}, nullptr},
             {13, 7583091541381568386ULL, "unitUuid", PropertyType::String, 0, {}, nullptr},
         },
         {},
         {}},
    };
    // The table is made on the first call and each later call gets the same object, so references
    // into it hold until static objects are destroyed at exit. C++ lets one thread build it while
    // others that arrive at the same time wait. It is const, so a schema change is made by editing
    // the rows and not at run time.
    return specs;
}

} // namespace objectboxmodel

namespace {

// Turns the rows of entitySpecs into entity definitions. Within an entity the order is properties,
// then the last property id, then standalone relations; the ids that count over the whole model
// follow once all entities are in. The result knows nothing of the C++ classes yet, as
// getObjectBoxModel adds those bindings. Its one caller is the static initialiser in
// objectBoxEntities, so it runs once, or again on a later call if it threw.
objectstore::Model buildModel() {
    // One builder takes in the whole schema, because entities refer to each other by name across
    // separate passes of the loop. It is local, so if a step throws, the half-built schema is
    // dropped with it and nothing shared has changed.
    objectstore::ModelBuilder builder;
    // Rows are added in table order, and a link may point forward: PurchaseItemEntity (id 11)
    // names ProductEntity (id 13) before the builder has been given that entity. At that moment
    // the target is only a name, so the C++ compiler does not notice a misspelt one; when an
    // entity is renamed, search the target column of all other rows too.
    for (const auto& e : objectboxmodel::entitySpecs()) {
        // The id comes from the row and not from the position in the loop. CustomerEntity is the
        // first row but has id 4, and the ids run from 4 to 25 without 12, which makes 21
        // entities. Counting positions instead would give entities other ids than the ones their
        // stored data was written under. The calls on `entity` until the end of this pass all
        // describe this one entity.
        auto entity = builder.entity(e.name, {e.id, e.uid});
        // Properties go in as listed, with the gaps in their ids kept. SaleEntity, for example,
        // passes 1 to 6, then 9, 10, 11, then 13 to 22: 19 properties although its last id is 22,
        // because 7, 8 and 12 are retired. Closing such a gap by renumbering would attach the
        // following properties to ids that belong to other stored values.
        for (const auto& p : e.properties) {
            // Flags are passed on exactly as the table has them. They go together with the index
            // column: a row with flags 0 has an empty index, and each row with an index has flags
            // other than 0, so change both at once. The linksTo or index call that follows names
            // no property; it refers to the one added here and therefore has to come before the
            // next property call.
            entity.property(p.name, p.type, {p.id, p.uid}, p.flags);
            // Relations are tested first because they carry an index as well; testing the index
            // first would send them to index() and lose the target entity. In PurchaseEntity,
            // branchId is a Relation and becomes linksTo("BranchEntity") with index 38, serverId
            // is a Long with index 63 and takes the second branch, and invoiceNo has no index and
            // takes neither. The type decides, not the name: StockEntity.productId is an indexed
            // Long, so it gets index 17 but no link to ProductEntity.
            if (p.type == objectstore::PropertyType::Relation)
                entity.linksTo(p.targetEntity, p.index);
            else if (p.index.isSet())
                entity.index(p.index);
        }
        // The last id is taken from the row instead of from the highest property present, since
        // the newest property may itself be retired. CategoryEntity ends at property 11 but passes
        // 12, and ProductMultiUnitEntity ends at 6 but passes 7. Working it out from the list
        // would give 11 and 6, and the next new property would then reuse a retired id. When a
        // property is added, its id and uid become the new last property.
        entity.lastProperty(e.lastProperty);
        // Standalone relations name their target by id and uid, unlike the properties above, which
        // use the entity's name. Only ProductEntity has one: multiUnits, with relation id 3,
        // points at entity 7 with the uid of ProductMultiUnitEntity. Those two numbers are a
        // second copy of that entity's own row, so they must stay equal to it. For the other 20
        // entities the loop does nothing.
        for (const auto& r : e.relations) entity.relation(r.name, {r.id, r.uid}, {r.targetEntityId, r.targetEntityUid});
    }
    // These three ids count over the whole model and not per entity, which is why they are set
    // once, after the loop. They are the same constants that getObjectBoxModel puts into its own
    // model, so the definitions are built under the same limits that the opened model has.
    builder.lastEntity(objectboxmodel::lastEntityId)
        .lastRelation(objectboxmodel::lastRelationId)
        .lastIndex(objectboxmodel::lastIndexId);
    // What leaves here is a complete description of entities, properties, indexes and relations,
    // but without bindings. The builder ends with this function, so later changes have to be made
    // on the returned Model.
    return builder.build();
}

} // namespace

// Gives read access to one shared set of entity definitions, building it on first use. Nothing
// about the store's folder goes into it, so it is the same for each store opened in this process.
// A caller that wants to change something must take a copy, as getObjectBoxModel does.
const std::vector<objectstore::EntityDef>& objectBoxEntities() {
    // Only the `entities` member is kept. The rest of the temporary Model goes away at the end of
    // this statement, including the last ids set on the builder, and for that reason
    // getObjectBoxModel sets them anew. If buildModel throws, the static counts as not
    // initialised: the exception reaches the caller and the next call tries again from the start.
    static const std::vector<objectstore::EntityDef> entities = buildModel().entities;
    // Returned by reference, so repeated calls cost neither a new build nor a copy. The reference
    // must not be used after static objects have been destroyed at the end of the program.
    return entities;
}

// Assembles the model a store is opened with, in a fixed order: shared definitions, last ids,
// validation, then the bindings that join each entity to its C++ class. Each call returns a
// separate model, so two openings do not share one Model object. The expensive walk over the table
// happens only in the first call; later calls repeat the copy, the validation and the binding.
objectstore::Model getObjectBoxModel() {
    // Starts from an empty Model because the one made by buildModel no longer exists; only its
    // entities were kept. So each part that the store needs besides the entities has to be filled
    // in below.
    objectstore::Model model;
    // This is a copy, since objectBoxEntities returns a const reference to the shared vector. What
    // is done to `model` from here on leaves the cached definitions as they were for the next
    // call.
    model.entities = objectBoxEntities();
    // In ObjectBox a last id marks the highest one given out so far, even if its owner has since
    // been removed. It may therefore lie above the ids in the table but never below them: the
    // highest entity here is EstimateItemEntity with 25. A new entity takes the next id after this
    // one, not the free 12, and the constant moves up with it.
    model.lastEntity = objectboxmodel::lastEntityId;
    // The highest index in the table is 71, on EstimateEntity.serverId, so this must be at least
    // that. Do not look for it in the last row: EstimateItemEntity comes after EstimateEntity but
    // uses 56 and 57, because indexes are numbered in the order they were added and not by entity.
    model.lastIndex = objectboxmodel::lastIndexId;
    // This is an id and not a number of relations. The table has a single standalone relation, but
    // its id is 3, so the value may not be lower than 3.
    model.lastRelation = objectboxmodel::lastRelationId;
    // Comes after the entities and all three last ids are in place, so that the check sees the
    // finished schema, and before the bindings, so that a schema that is refused with an exception
    // is never bound or opened. Anything added to the schema part of the model belongs above this
    // line.
    model.validate();
    // One binding for each row of entitySpecs, 21 in all and in the same order, which makes the
    // two lists easy to compare by eye. The compiler checks that each class exists but not that
    // the list is complete: a row added to the table without a bind here still compiles. A new
    // entity therefore needs its row, its class, its binding and a raised last entity id, and a
    // removed one has to go from both lists.
    model.bind(makeBinding<CustomerEntity>())
        .bind(makeBinding<CategoryEntity>())
        .bind(makeBinding<UnitEntity>())
        .bind(makeBinding<ProductMultiUnitEntity>())
        .bind(makeBinding<SupplierEntity>())
        .bind(makeBinding<BranchEntity>())
        .bind(makeBinding<PurchaseEntity>())
        .bind(makeBinding<PurchaseItemEntity>())
        .bind(makeBinding<ProductEntity>())
        .bind(makeBinding<StockEntity>())
        .bind(makeBinding<AccountHeadEntity>())
        .bind(makeBinding<PaymentEntity>())
        .bind(makeBinding<ReceiptEntity>())
        .bind(makeBinding<SaleEntity>())
        .bind(makeBinding<SaleItemEntity>())
        .bind(makeBinding<SaleReturnEntity>())
        .bind(makeBinding<SaleReturnItemEntity>())
        .bind(makeBinding<PurchaseReturnEntity>())
        .bind(makeBinding<PurchaseReturnItemEntity>())
        .bind(makeBinding<EstimateEntity>())
        .bind(makeBinding<EstimateItemEntity>());
    // The caller receives a model of its own, with schema and bindings together. Nothing of it is
    // kept here, so changing or destroying it has no effect on later calls.
    return model;
}

// Opens the store in `directory` on the calling thread and returns when that is done. Ownership
// passes to the caller, and the store lives as long as the returned pointer. There is no catch
// here, so an exception from building the model or from opening reaches the caller directly, while
// openStore delivers the same exception through its task.
std::unique_ptr<objectstore::Store> openStoreNow(const QString& directory) {
    // The path is made from UTF-16 so that folder names outside ASCII come out right on each
    // platform. Take a folder with "ä" in its name: here it is the single unit 0x00E4, which
    // std::filesystem converts to the native form. As UTF-8 it would be the bytes C3 A4, and a
    // path built from a narrow string on Windows reads those in the active code page, usually as
    // two other characters. Both arguments are complete before open runs, so an exception while
    // making the model comes before the folder is opened.
    return objectstore::Store::open(std::filesystem::path(directory.toStdU16String()), getObjectBoxModel());
}

// Offers openStoreNow to callers that work with co_await. The body has no suspension point and a
// QCoro task starts at once, so the store is opened on the caller's thread, before this call
// returns; it does not move the work to the background. `directory` is taken by value so that the
// coroutine holds its own copy and does not depend on the caller's string.
QCoro::Task<std::unique_ptr<objectstore::Store>> openStore(QString directory) {
    // The store moves into the task's result and from there to whoever awaits it. An exception
    // from openStoreNow does not leave this call: the task holds it and throws it again at
    // co_await. The task must therefore be awaited, since dropping it would lose the failure, or
    // on success close the store just opened.
    co_return openStoreNow(directory);
}
