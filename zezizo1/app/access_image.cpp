// Building and reading the access image.
#include "zezizo1/app/access_image.h"

#include <algorithm>
#include <memory>
#include <new>

#include "base/byteio.h"
#include "global/appl/dicoload.h"
#include "global/appl/dicophon.h"

namespace {

// One unit of a work tree.
struct WorkUnit {
  // Compact tables hold a unit number counted from 1, extended tables the offset of the unit's
  // first phone.
  int32_t number_or_coordinate = 0;
  std::vector<int16_t> junctions;  // extended entries: phones - 1 offsets
  uint8_t part = 0;
};

struct WorkNode {
  // The full path from the root: a root holds 2 phones and each child one more than its parent.
  std::vector<uint8_t> phones;
  // Stays false on nodes that exist only as steps toward longer units.
  bool has_unit = false;
  WorkUnit unit;
  std::vector<std::unique_ptr<WorkNode>> children;  // ascending by last phone
};

uint32_t align4(uint32_t v) { return (v + 3u) & ~3u; }

// Builds one tree per pair of first phones and then lays the trees out flat. The image starts with
// phones * phones 32-bit offsets, 0 for a pair without a tree. A node holds the offset of its
// first child at 0, of its next sibling at 4, a unit flag at 8, the phone count at 9 and the
// phones from 10, then its unit entry if it has one. Offsets count from the start of the image.
// While units are inserted m_size adds up the space, so the write pass needs no resizing.
class Builder {
 public:
  Builder(SycProcess* engine, const AccessSource& s, const char* path) : m_engine(engine), m_s(s), m_path(path) {}

  int run(std::vector<uint8_t>* image) {
    const int n = m_s.phones;
    if (n <= 0 || n > DICOPHON_MAX_PHONES) return refuse("nombre de phonemes incorrect pour la table d'acces %s (%d)\n", n);
    m_cells.resize(static_cast<size_t>(n) * static_cast<size_t>(n));
    m_size = static_cast<uint32_t>(m_cells.size()) * 4u;
    // Other unit types get an image with empty cells. The diphone table is read first, so its unit
    // stays if a crypto-polyphone has the same two phones.
    if (m_s.unit_type == DICOPHON_DIPHONE || m_s.unit_type == DICOPHON_CRYPTO) {
      if (!read_axm()) return 0;
      if (m_s.unit_type == DICOPHON_CRYPTO && !read_cry()) return 0;
    }
    // The image is not touched until the tables have been accepted. Filling with 0 also supplies
    // the empty offsets and the padding.
    image->assign(m_size, 0);
    uint32_t at = static_cast<uint32_t>(m_cells.size()) * 4u;
    for (size_t c = 0; c < m_cells.size(); ++c) {
      if (!m_cells[c]) continue;
      kvx::put_le32(image->data() + c * 4, at);
      at = write(*m_cells[c], image->data(), at, 0);
    }
    return 1;
  }

 private:
  template <typename... Args>
  int refuse(const char* format, Args... args) {
    SycMsg(m_engine, SYC_LVL_ATTENTION, "erreur dans le fichier %s ligne %d\n", APP_SOURCE_DIC_APP, __LINE__);
    SycMsg(m_engine, SYC_LVL_ATTENTION, format, args...);
    return 0;
  }

  bool part_ok(int part) const { return part >= 0 && part < m_s.part_count; }

  bool read_axm() {
    const size_t entry = m_s.extended ? AXM_ENTRY_EXTENDED : AXM_ENTRY_COMPACT;
    const size_t expected = m_cells.size() * entry;
    if (m_s.axm_size != expected)
      return refuse("taille de la table d'acces %s incorrecte : %ld octets au lieu de %ld\n", m_path,
                    static_cast<long>(m_s.axm_size), static_cast<long>(expected));
    const int n = m_s.phones;
    for (size_t c = 0; c < m_cells.size(); ++c) {
      const uint8_t* e = m_s.axm + c * entry;
      const int16_t raw_part = kvx::get_le16s(e + (m_s.extended ? 6 : 0));
      // A part of -1 marks a pair without a unit.
      if (raw_part == -1) continue;
      WorkUnit u;
      if (m_s.extended) {
        u.number_or_coordinate = kvx::get_le32s(e);
        u.junctions.push_back(kvx::get_le16s(e + 4));
        u.part = static_cast<uint8_t>(raw_part);
        if (!part_ok(raw_part)) return bad_part(raw_part);
      } else {
        u.number_or_coordinate = kvx::get_le16s(e + 2);
        // Compact entries keep the part in the low byte, so 0x0103 means part 3.
        u.part = static_cast<uint8_t>(raw_part & 0xFF);
        if (!part_ok(u.part)) return bad_part(u.part);
      }
      // The position in the table gives the pair: with 40 phones, entry 85 is phones 2 and 5.
      const uint8_t phones[2] = {static_cast<uint8_t>(c / static_cast<size_t>(n)),
                                 static_cast<uint8_t>(c % static_cast<size_t>(n))};
      insert(phones, 2, std::move(u));
    }
    return true;
  }

  bool bad_part(int part) {
    return refuse("partie %d hors du dictionnaire (%d parties) dans la table d'acces %s\n", part, m_s.part_count,
                  m_path);
  }

  bool read_cry() {
    const int size = m_s.extended ? DICOPHON_CRY_RECORD_LONG : DICOPHON_CRY_RECORD;
    const int first_phone = m_s.extended ? 66 : 4;
    for (int r = 0; r < m_s.cry_count; ++r) {
      const uint8_t* rec = m_s.cry + static_cast<size_t>(r) * static_cast<size_t>(size);
      uint8_t phones[APP_UNIT_MAX_PHONES];
      int count = 0;
      for (int at = first_phone; at + 2 <= first_phone + 2 * APP_UNIT_MAX_PHONES; at += 2) {
        const int16_t p = kvx::get_le16s(rec + at);
        // A negative value ends the phone list early; a full list has no end mark.
        if (p < 0) break;
        if ((p & 0xFF) >= m_s.phones) return refuse("phoneme %d hors du dictionnaire dans le crypto-polyphone %d\n", p & 0xFF, r);
        phones[count++] = static_cast<uint8_t>(p & 0xFF);
      }
      if (count < 2) return refuse("crypto-polyphone %d de moins de deux phonemes\n", r);
      WorkUnit u;
      u.part = rec[m_s.extended ? 130 : 2];
      if (!part_ok(u.part)) return bad_part(u.part);
      if (m_s.extended) {
        u.number_or_coordinate = kvx::get_le32s(rec);
        // A unit of n phones has n - 1 junctions, the distances from one phone to the next.
        for (int j = 0; j + 1 < count; ++j) u.junctions.push_back(kvx::get_le16s(rec + 4 + 2 * j));
      } else {
        u.number_or_coordinate = kvx::get_le16s(rec);
      }
      insert(phones, count, std::move(u));
    }
    return true;
  }

  // Used both to add up m_size and to advance in write, so a change to the layout must be made
  // here too. The 10 header bytes and the phones are rounded up to 4: 2 phones take 12 bytes, 3
  // take 16.
  uint32_t node_size(int phones) const { return align4(static_cast<uint32_t>(phones) + 10u); }
  uint32_t entry_size(int phones) const {
    // Offset of 4 bytes, 2 for each junction, 2 more and the part byte: 9 bytes for 2 phones,
    // rounded up to 12.
    return m_s.extended ? align4(static_cast<uint32_t>(2 * phones + 5)) : 8u;
  }

  // Puts a unit into its cell's tree, creating the nodes on its way.
  void insert(const uint8_t* phones, int count, WorkUnit unit) {
    std::unique_ptr<WorkNode>& root = m_cells[static_cast<size_t>(phones[0]) * static_cast<size_t>(m_s.phones) + phones[1]];
    if (!root) {
      root = std::make_unique<WorkNode>();
      root->phones.assign(phones, phones + 2);
      m_size += node_size(2);
    }
    WorkNode* node = root.get();
    // Follows one phone per level. Phones 3, 7, 5 lead from root {3, 7} to child {3, 7, 5}. The
    // binary search finds the child or the place that keeps the children ascending.
    for (int depth = 3; depth <= count; ++depth) {
      const uint8_t next = phones[depth - 1];
      auto& kids = node->children;
      auto it = std::lower_bound(kids.begin(), kids.end(), next,
                                 [](const std::unique_ptr<WorkNode>& k, uint8_t p) { return k->phones.back() < p; });
      if (it == kids.end() || (*it)->phones.back() != next) {
        auto created = std::make_unique<WorkNode>();
        created->phones.assign(phones, phones + depth);
        m_size += node_size(depth);
        it = kids.insert(it, std::move(created));
      }
      node = it->get();
    }
    // The first unit stays and the second is reported and ignored. m_size is not raised, so it
    // still matches what write puts out.
    if (node->has_unit) {
      SycMsg(m_engine, SYC_LVL_ATTENTION, "attention dans le fichier %s ligne %d\n", APP_SOURCE_DIC_APP, __LINE__);
      SycMsg(m_engine, SYC_LVL_ATTENTION, "l'unite est deja presente dans l'arbre d'acces\n");
      return;
    }
    node->has_unit = true;
    node->unit = std::move(unit);
    m_size += entry_size(count);
  }

  // Writes a node and its child subtree at `at`; the offset after them.
  uint32_t write(const WorkNode& node, uint8_t* image, uint32_t at, uint32_t next_sibling) {
    const int n = static_cast<int>(node.phones.size());
    uint8_t* p = image + at;
    kvx::put_le32(p + 4, next_sibling);
    p[8] = node.has_unit ? 1 : 0;
    p[9] = static_cast<uint8_t>(n);
    std::copy(node.phones.begin(), node.phones.end(), p + 10);
    uint32_t end = at + node_size(n);
    if (node.has_unit) {
      uint8_t* e = image + end;
      if (m_s.extended) {
        kvx::put_le32(e, static_cast<uint32_t>(node.unit.number_or_coordinate));
        for (size_t j = 0; j < node.unit.junctions.size(); ++j)
          kvx::put_le16(e + 4 + 2 * j, static_cast<uint16_t>(node.unit.junctions[j]));
        e[4 + 2 * (n - 1) + 2] = node.unit.part;
      } else {
        kvx::put_le16(e, static_cast<uint16_t>(node.unit.number_or_coordinate));
        e[4] = node.unit.part;
      }
      end += entry_size(n);
    }
    // The first child follows directly after this node and its entry; a leaf keeps 0.
    if (!node.children.empty()) kvx::put_le32(p, end);
    for (size_t k = 0; k < node.children.size(); ++k) {
      const uint32_t child_at = end;
      end = write(*node.children[k], image, child_at, 0);
      // The next sibling's place is known only once the child's whole subtree is written, so the
      // link is filled in afterwards. The last child keeps 0.
      if (k + 1 < node.children.size()) kvx::put_le32(image + child_at + 4, end);
    }
    return end;
  }

  SycProcess* m_engine;
  const AccessSource& m_s;
  const char* m_path;
  std::vector<std::unique_ptr<WorkNode>> m_cells;
  uint32_t m_size = 0;
};

}  // namespace

int access_build(SycProcess* engine, const AccessSource& source, const char* axm_path, std::vector<uint8_t>* image) {
  // Running out of memory while building is reported and returned as 0, like a refused table.
  try {
    return Builder(engine, source, axm_path).run(image);
  } catch (const std::bad_alloc&) {
    SycMsg(engine, SYC_LVL_ATTENTION, "erreur dans le fichier %s ligne %d\n", APP_SOURCE_DIC_APP, __LINE__);
    SycMsg(engine, SYC_LVL_ATTENTION, "allocation de memoire pour arbre d'acces impossible\n");
    return 0;
  }
}

// ---------------------------------------------------------------------------

uint32_t AccessImage::get32(uint32_t at) const { return kvx::get_le32(m_data + at); }

uint32_t AccessImage::cell(int a, int b) const {
  // Phones out of range and an image that is not valid give 0, the same answer as a pair without a
  // tree.
  if (!valid() || a < 0 || b < 0 || a >= m_n || b >= m_n) return 0;
  return get32(static_cast<uint32_t>(a * m_n + b) * 4u);
}

uint32_t AccessImage::first_cell() const {
  for (int b = 0; b < m_n; ++b)
    for (int a = 0; a < m_n; ++a) {
      const uint32_t root = cell(a, b);
      // Skips roots that have no unit of their own and only lead to longer ones. The first phone
      // varies fastest, so (1, 0) is tried before (0, 1).
      if (root != 0 && unit_count(root) > 0) return root;
    }
  return 0;
}

UnitRef AccessImage::unit(uint32_t node) const {
  UnitRef u;
  const int n = phone_count(node) < APP_UNIT_MAX_PHONES ? phone_count(node) : APP_UNIT_MAX_PHONES;
  u.length = static_cast<int16_t>(n);
  std::copy(node_phones(node), node_phones(node) + n, u.phones);
  // A node without a unit still returns its phones and length, but its part and offsets are not
  // filled in.
  if (unit_count(node) == 0) return u;
  // Nodes start at multiples of 4, so this is the same place that write reached with node_size.
  const uint8_t* e = m_data + align4(node + 10u + static_cast<uint32_t>(phone_count(node)));
  if (m_extended) {
    u.part = e[4 + 2 * (n - 1) + 2];
    int32_t offset = kvx::get_le32s(e);
    // Junctions are distances and are summed up: a start of 1000 with junctions 300 and 250 gives
    // 1000, 1300 and 1550. The last phone has no junction after it.
    for (int k = 0; k < n; ++k) {
      u.offsets[k] = offset;
      if (k + 1 < n) offset += kvx::get_le16s(e + 4 + 2 * k);
    }
  } else {
    u.part = e[4];
    const int32_t number = kvx::get_le16s(e);
    // Numbers count from 1 and phones lie one stride apart: number 3 with a stride of 100 gives
    // 200, then 300.
    for (int k = 0; k < n; ++k) u.offsets[k] = (number - 1) * m_stride + k * m_stride;
  }
  return u;
}
