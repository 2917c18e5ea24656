# Simulated disks of the rescue medium. Sourced by sv-sandbox inside its
# namespaces (before SV_SANDBOX_SETUP runs), so a setup file or a test script
# running in the sandbox can call these functions directly.
#
# A simulated disk is one image file with an MBR partition table, on a
# private tmpfs. The whole disk and each partition are attached to loop
# devices (partitions with an offset into the image), and the sandbox's
# private /dev gets the nodes /dev/NAME and /dev/NAME1.. for them, plus
# /dev/disk/by-uuid and /dev/disk/by-label links. The file systems are real
# (mkfs), filled from directory trees that the functions below write, so
# blkid, mount, umount and df work on them as on a real disk. /bin/lsblk is a
# stub that describes these disks from blkid and /proc/self/mountinfo.
# LVM cannot run here: an "lvm" partition carries a real LVM2 label (blkid
# reports LVM2_member) and the volume group and logical volumes exist in the
# state file read by the pvs/lvremove/vgremove/pvremove stubs.
#
# Trees (each writes into an existing or new folder DIR):
#   sv_tree_root DIR [OPTIONS]   an installed root file system:
#         /etc/hostname, /etc/os-release -> /usr/lib/os-release (absolute
#         link), /etc/fstab, /etc/machine-id, /opt/sarvelin/etc/config.file,
#         /opt/sarvelin/keys/{master-key (32 bytes), secret-key.pem,
#         public-key.pem}, /home, /usr/bin
#       --hostname NAME       host name (default web01)
#       --pretty TEXT         PRETTY_NAME of os-release (default Debian 12)
#       --os-release-file     os-release as a plain file instead of the link
#       --machine-id HEX      (default: random)
#       --fstab FILE          use FILE as /etc/fstab (default: "/" only, by UUID
#                             when --root-uuid is given, else /dev/sda2)
#       --root-uuid UUID      UUID used by the default fstab
#       --no-config           no /opt/sarvelin/etc/config.file
#       --no-master-key       no master key
#       --no-sign-keys        no secret-key.pem / public-key.pem
#       --no-opt              nothing below /opt (it is a file system of its own)
#       --secondary HOST      who-is-secondary-server in config.file
#       --server HOST         who-is-primary-server (default backup.example.lan)
#   sv_tree_opt DIR [--no-config] [--no-master-key] [--no-sign-keys]
#         the content of a separate /opt file system (sarvelin/etc, keys)
#   sv_tree_boot DIR              a /boot-only file system (kernel, grub.cfg)
#
# Disks:
#   sv_disk NAME PART...          builds disk NAME (sda, sdb, vdb, ...) and
#                                 attaches it; at most 4 partitions.
#       PART = TYPE:SIZE_MB[:key=value]...
#       TYPE ext2|ext3|ext4|xfs|vfat|swap|lvm|none
#       keys: uuid=U (vfat: 8 hex digits; lvm: 32 letters/digits)
#             label=L    tree=DIR (files to put in; ext*: mkfs -d; xfs/vfat:
#                        copied through a temporary mount)
#             vg=VG lvs=LV/FSTYPE,LV/FSTYPE (lvm: volume group and volumes)
#       xfs: 64 MB and more (sparse in memory).
#   sv_disk_identity NAME MODEL SERIAL
#                                 model and serial lsblk reports for disk NAME
#                                 (sv_disk sets "SIM DISK NAME" and a serial
#                                 of its own; empty values report none)
#   sv_disk_dev NAME              /dev/NAME
#   sv_part_dev NAME N            /dev/NAMEN
#   sv_part_uuid NAME N           file-system UUID as blkid reports it
#   sv_part_loop NAME N           the loop device behind the partition
#   sv_new_uuid [TYPE]            a fresh UUID in the form TYPE needs
#   sv_medium_detach_all          detaches every disk (also run on exit)
#
# Presets (sv_medium_preset NAME, or SV_SANDBOX_MEDIUM=NAME for sv-sandbox):
#   standard      sda: 1 /boot ext4, 2 / ext4 (full system, fstab by UUID
#                 with /boot and swap), 3 swap, 4 LVM PV (vg_data: home, srv);
#                 sdb: 1 xfs data (fstab lists it), 2 vfat
#   separate-opt  sda: 1 / ext4 without /opt content, 2 /opt xfs (fstab has both)
#   no-config     sda: 1 / ext4 without client configuration
#   no-master-key sda: 1 / ext4 without master key and signature keys
#   hostile       sda: 1 / ext4 whose host name and fstab hold $(...),
#                 backquotes, ; and | (the commands write /tmp/sv-pwned-*)
#   boot-only     sda: 1 /boot ext4 only, 2 swap
#   lvm           sda: 1 / ext4, 2 LVM PV (vg0: root, swap); sdb: 1 LVM PV
#                 (vg1: data), 2 LVM PV without a volume group
#   empty         sda with no partitions
# After a preset, SV_MEDIUM_ROOT_UUID holds the UUID of the root partition.
#
# State (read by the stubs): $SV_MEDIUM_DIR (default /tmp/.sv-sandbox/medium)
#   disks     "disk NAME LOOP SIZE_BYTES IMAGE" per disk
#   parts     "part DISK NAME LOOP TYPE" per partition
#   identity  "NAME<TAB>SERIAL<TAB>MODEL" per disk
#   lvm.state "pv DEV VG" / "lv VG LV FSTYPE UUID" lines
#   lvm.log   every call of the LVM stubs, one line each
#   hostnamectl.log  every call of the hostnamectl stub

SV_MEDIUM_DIR="${SV_MEDIUM_DIR:-/tmp/.sv-sandbox/medium}"

sv_medium_init() {
  mkdir -p "$SV_MEDIUM_DIR"
  : > "$SV_MEDIUM_DIR/disks"
  : > "$SV_MEDIUM_DIR/parts"
  : > "$SV_MEDIUM_DIR/identity"
  : > "$SV_MEDIUM_DIR/lvm.state"
  : > "$SV_MEDIUM_DIR/lvm.log"
  : > "$SV_MEDIUM_DIR/hostnamectl.log"
  mkdir -p /dev/disk/by-uuid /dev/disk/by-label
}

sv_medium_fail() { echo "medium: $*" >&2; return 1; }

sv_new_uuid() {
  local u
  u="$(cat /proc/sys/kernel/random/uuid)"
  case "${1:-}" in
    vfat) u="${u//-/}"; echo "${u:0:8}" | tr a-f A-F ;;
    lvm)  tr -dc 'A-Za-z0-9' < /dev/urandom | head -c 32; echo ;;
    *)    echo "$u" ;;
  esac
}

# --- trees ------------------------------------------------------------------

sv_tree_sarvelin() { # DIR(= the folder that holds sarvelin/) flags...
  local base="$1"; shift
  local config=1 master=1 sign=1 server=backup.example.lan secondary=""
  while [ $# -gt 0 ]; do
    case "$1" in
      --no-config) config=0 ;;
      --no-master-key) master=0 ;;
      --no-sign-keys) sign=0 ;;
      --server) server="$2"; shift ;;
      --secondary) secondary="$2"; shift ;;
      *) sv_medium_fail "unknown option $1"; return 1 ;;
    esac
    shift
  done
  mkdir -p "$base/sarvelin/etc" "$base/sarvelin/keys" "$base/sarvelin/bin" "$base/sarvelin/log"
  chmod 0700 "$base/sarvelin/keys"
  if [ "$config" = 1 ]; then
    {
      echo "# Sarvelin client settings"
      echo "node client"
      echo "who-is-primary-server $server"
      [ -n "$secondary" ] && echo "who-is-secondary-server $secondary"
      echo "logfile /opt/sarvelin/log/Sarvelin.log"
      echo "client-inet-interface eth0"
      echo "use-local-backup-directory /var/sarvelin_tmp"
      echo "parallelizm 4"
      echo "svd_algorithm sha2"
      echo "svd_block_size 16384"
      echo "svd_hash_length 256"
      echo "digital-signature yes"
      echo "digital-sign-hash sha256"
    } > "$base/sarvelin/etc/config.file"
    chmod 0600 "$base/sarvelin/etc/config.file"
  fi
  if [ "$master" = 1 ]; then
    head -c 32 /dev/urandom > "$base/sarvelin/keys/master-key"
    chmod 0600 "$base/sarvelin/keys/master-key"
  fi
  if [ "$sign" = 1 ]; then
    { echo "-----BEGIN PRIVATE KEY-----"; head -c 48 /dev/urandom | base64; echo "-----END PRIVATE KEY-----"; } \
      > "$base/sarvelin/keys/secret-key.pem"
    { echo "-----BEGIN PUBLIC KEY-----"; head -c 32 /dev/urandom | base64; echo "-----END PUBLIC KEY-----"; } \
      > "$base/sarvelin/keys/public-key.pem"
    chmod 0600 "$base/sarvelin/keys/secret-key.pem" "$base/sarvelin/keys/public-key.pem"
  fi
}

sv_tree_opt() {
  local dir="$1"; shift
  mkdir -p "$dir"
  sv_tree_sarvelin "$dir" "$@"
}

sv_tree_boot() {
  local dir="$1"
  mkdir -p "$dir/grub"
  head -c 4096 /dev/urandom > "$dir/vmlinuz-6.1.0-sv-amd64"
  head -c 8192 /dev/urandom > "$dir/initrd.img-6.1.0-sv-amd64"
  printf 'menuentry "Debian GNU/Linux" {\n  linux /vmlinuz-6.1.0-sv-amd64 root=/dev/sda2 ro\n}\n' > "$dir/grub/grub.cfg"
}

sv_tree_root() {
  local dir="$1"; shift
  local hostname=web01 pretty="Debian GNU/Linux 12 (bookworm)" link=1 mid="" fstab="" root_uuid=""
  local opt=1 optflags=()
  while [ $# -gt 0 ]; do
    case "$1" in
      --hostname) hostname="$2"; shift ;;
      --pretty) pretty="$2"; shift ;;
      --os-release-file) link=0 ;;
      --machine-id) mid="$2"; shift ;;
      --fstab) fstab="$2"; shift ;;
      --root-uuid) root_uuid="$2"; shift ;;
      --no-opt) opt=0 ;;
      --no-config|--no-master-key|--no-sign-keys) optflags+=("$1") ;;
      --server|--secondary) optflags+=("$1" "$2"); shift ;;
      *) sv_medium_fail "unknown option $1"; return 1 ;;
    esac
    shift
  done
  mkdir -p "$dir"/{etc,usr/lib,usr/bin,home/admin,var/log,boot,opt,root,tmp,srv/data,media/cdrom0}
  chmod 1777 "$dir/tmp"
  printf '%s\n' "$hostname" > "$dir/etc/hostname"
  printf 'PRETTY_NAME="%s"\nNAME="Debian GNU/Linux"\nVERSION_ID="12"\nID=debian\n' "$pretty" > "$dir/usr/lib/os-release"
  if [ "$link" = 1 ]; then
    ln -sfn /usr/lib/os-release "$dir/etc/os-release"
  else
    cp "$dir/usr/lib/os-release" "$dir/etc/os-release"
  fi
  [ -n "$mid" ] || mid="$(tr -d '-' < /proc/sys/kernel/random/uuid)"
  printf '%s\n' "$mid" > "$dir/etc/machine-id"
  if [ -n "$fstab" ]; then
    cp "$fstab" "$dir/etc/fstab"
  elif [ -n "$root_uuid" ]; then
    printf '# /etc/fstab: static file system information.\nUUID=%s / ext4 errors=remount-ro 0 1\nproc /proc proc defaults 0 0\n' "$root_uuid" > "$dir/etc/fstab"
  else
    printf '/dev/sda2 / ext4 errors=remount-ro 0 1\n' > "$dir/etc/fstab"
  fi
  printf 'admin files\n' > "$dir/home/admin/notes.txt"
  printf '#!/bin/sh\necho installed\n' > "$dir/usr/bin/installed-tool"
  chmod 0755 "$dir/usr/bin/installed-tool"
  if [ "$opt" = 1 ]; then
    sv_tree_sarvelin "$dir/opt" "${optflags[@]}"
  fi
}

# --- disks ------------------------------------------------------------------

# Writes an MBR partition table: image, then "start_sector count type" triples.
sv_medium_write_mbr() {
  perl -e '
    my $img = shift;
    open(my $fh, "+<", $img) or die "open $img: $!";
    binmode $fh;
    my $mbr = "\0" x 446;
    my $i = 0;
    while (@ARGV) {
      my ($start, $count, $type) = splice(@ARGV, 0, 3);
      $mbr .= pack("C C3 C C3 V V", 0, 0xfe, 0xff, 0xff, hex($type), 0xfe, 0xff, 0xff, $start, $count);
      $i++;
    }
    $mbr .= "\0" x 16 while $i++ < 4;
    $mbr .= "\x55\xaa";
    # disk signature (identifier) at 440
    substr($mbr, 440, 4) = pack("V", int(rand(0xffffffff)));
    seek($fh, 0, 0); print $fh $mbr; close($fh) or die;
  ' "$@"
}

# Writes an LVM2 physical-volume label (sector 1) so that blkid sees it.
sv_medium_write_pv_label() { # DEV UUID(32) SIZE_BYTES
  perl -e '
    my ($dev, $uuid, $size) = @ARGV;
    my @tab = (0x00000000, 0x1db71064, 0x3b6e20c8, 0x26d930ac, 0x76dc4190, 0x6b6b51f4,
               0x4db26158, 0x5005713c, 0xedb88320, 0xf00f9344, 0xd6d6a3e8, 0xcb61b38c,
               0x9b64c2b0, 0x86d3d2d4, 0xa00ae278, 0xbdbdf21c);
    sub crc { my ($d) = @_; my $c = 0xf597a6cf;
      for my $b (unpack("C*", $d)) { $c ^= $b; $c = ($c >> 4) ^ $tab[$c & 0xf]; $c = ($c >> 4) ^ $tab[$c & 0xf]; }
      return $c; }
    # pv_header: uuid, device size, data areas (one, then terminator), metadata areas (none)
    my $pvh = $uuid . pack("Q<", $size) . pack("Q<Q<", 1048576, 0) . pack("Q<Q<", 0, 0)
            . pack("Q<Q<", 4096, 1044480) . pack("Q<Q<", 0, 0);
    my $body = pack("V", 32) . "LVM2 001" . $pvh;
    $body .= "\0" x (512 - 20 - length($body));
    my $sector = "LABELONE" . pack("Q<", 1) . pack("V", crc($body)) . $body;
    open(my $fh, "+<", $dev) or die "open $dev: $!"; binmode $fh;
    seek($fh, 512, 0); print $fh $sector; close($fh) or die;
  ' "$@"
}

# Attaches FILE (with losetup options such as --offset/--sizelimit) to a free
# loop device and prints its name. The device node is made in the sandbox's
# /dev when the device number is new; another sandbox may take the same
# device meanwhile, so a failed attach is tried again with the next free one.
sv_medium_attach() { # FILE [LOSETUP-OPTIONS...]
  local file="$1" dev n try
  shift
  for try in 1 2 3 4 5 6 7 8 9 10; do
    dev="$(losetup --find 2>/dev/null)" || { sv_medium_fail "no free loop device"; return 1; }
    n="${dev#/dev/loop}"
    [ -b "$dev" ] || mknod -m 0660 "$dev" b 7 "$n" 2>/dev/null || true
    if losetup "$@" "$dev" "$file" 2>/dev/null; then
      echo "$dev"
      return 0
    fi
    sleep 0.0$try
  done
  sv_medium_fail "cannot attach $file to a loop device"
  return 1
}

sv_medium_mknod() { # NODE LOOPDEV
  local node="$1" loop="$2" majmin
  majmin="$(stat -c '%t %T' "$loop")"
  rm -f "$node"
  # shellcheck disable=SC2086
  mknod -m 0660 "$node" b $((16#${majmin% *})) $((16#${majmin#* }))
}

sv_medium_fill_by_mount() { # DEV FSTYPE TREE
  local dev="$1" type="$2" tree="$3" tmp
  tmp="$(mktemp -d "$SV_MEDIUM_DIR/fill.XXXXXX")"
  mount -t "$type" "$dev" "$tmp"
  if [ "$type" = vfat ]; then
    cp -r "$tree"/. "$tmp"/ 2>/dev/null || cp -rL "$tree"/. "$tmp"/
  else
    cp -a "$tree"/. "$tmp"/
  fi
  umount "$tmp"
  rmdir "$tmp"
}

sv_disk() {
  local name="$1"; shift
  [ -n "$name" ] || { sv_medium_fail "sv_disk: no disk name"; return 1; }
  [ $# -le 4 ] || { sv_medium_fail "sv_disk: at most 4 partitions"; return 1; }
  grep -q "^disk $name " "$SV_MEDIUM_DIR/disks" && { sv_medium_fail "disk $name exists"; return 1; }
  local token="${SV_SANDBOX_TOKEN:-$$-0}"
  local img="$SV_MEDIUM_DIR/sv-medium-$token-$name.img"
  local start=2048 total=2048 pdesc type size kv key val i=0
  local -a table=() types=() sizes=() starts=()
  for pdesc in "$@"; do
    type="${pdesc%%:*}"; kv="${pdesc#*:}"; size="${kv%%:*}"
    case "$size" in ''|*[!0-9]*) sv_medium_fail "bad size in $pdesc"; return 1 ;; esac
    types+=("$type"); sizes+=("$size"); starts+=("$start")
    local code=83
    case "$type" in swap) code=82 ;; lvm) code=8e ;; vfat) code=0c ;; esac
    table+=("$start" "$((size * 2048))" "$code")
    start=$((start + size * 2048)); total="$start"
  done
  total=$((total + 2048))
  truncate -s $((total * 512)) "$img"
  [ ${#table[@]} -gt 0 ] && sv_medium_write_mbr "$img" "${table[@]}"
  i=0
  for pdesc in "$@"; do
    i=$((i + 1))
    type="${types[$((i-1))]}"; size="${sizes[$((i-1))]}"
    local uuid="" label="" tree="" vg="" lvs="" loop rest="${pdesc#*:}"
    rest="${rest#*:}"; [ "$rest" = "${pdesc#*:}" ] && rest=""
    local IFS_save="$IFS"; IFS=':'
    for kv in $rest; do
      key="${kv%%=*}"; val="${kv#*=}"
      case "$key" in
        uuid) uuid="$val" ;; label) label="$val" ;; tree) tree="$val" ;;
        vg) vg="$val" ;; lvs) lvs="$val" ;;
        *) IFS="$IFS_save"; sv_medium_fail "unknown key $key in $pdesc"; return 1 ;;
      esac
    done
    IFS="$IFS_save"
    loop="$(sv_medium_attach "$img" --offset $((starts[i-1] * 512)) --sizelimit $((size * 1048576)))"
    echo "part $name $name$i $loop $type" >> "$SV_MEDIUM_DIR/parts"
    [ -n "$uuid" ] || uuid="$(sv_new_uuid "$type")"
    case "$type" in
      ext2|ext3|ext4)
        local args=(-q -F -t "$type" -U "$uuid" -E root_owner=0:0)
        [ -n "$label" ] && args+=(-L "$label")
        [ -n "$tree" ] && args+=(-d "$tree")
        mkfs.ext4 "${args[@]}" "$loop" >/dev/null ;;
      xfs)
        local args=(-q -f -m "uuid=$uuid")
        [ -n "$label" ] && args+=(-L "$label")
        # Below 300 MB only with the variables of the file-system test suite.
        TEST_DIR=1 TEST_DEV=1 QA_CHECK_FS=1 mkfs.xfs "${args[@]}" "$loop" >/dev/null
        [ -n "$tree" ] && sv_medium_fill_by_mount "$loop" xfs "$tree" ;;
      vfat)
        local args=(-i "$uuid")
        [ -n "$label" ] && args+=(-n "$label")
        mkfs.vfat "${args[@]}" "$loop" >/dev/null
        [ -n "$tree" ] && sv_medium_fill_by_mount "$loop" vfat "$tree" ;;
      swap)
        local args=(-U "$uuid")
        [ -n "$label" ] && args+=(-L "$label")
        mkswap "${args[@]}" "$loop" >/dev/null ;;
      lvm)
        sv_medium_write_pv_label "$loop" "$uuid" $((size * 1048576))
        if [ -n "$vg" ]; then
          echo "pv /dev/$name$i $vg" >> "$SV_MEDIUM_DIR/lvm.state"
          local lv
          for lv in ${lvs//,/ }; do
            echo "lv $vg ${lv%%/*} ${lv#*/} $(sv_new_uuid)" >> "$SV_MEDIUM_DIR/lvm.state"
          done
        else
          echo "pv /dev/$name$i -" >> "$SV_MEDIUM_DIR/lvm.state"
        fi ;;
      none) ;;
      *) sv_medium_fail "unknown partition type $type"; return 1 ;;
    esac
    sv_medium_mknod "/dev/$name$i" "$loop"
  done
  local disk_loop
  disk_loop="$(sv_medium_attach "$img")"
  echo "disk $name $disk_loop $((total * 512)) $img" >> "$SV_MEDIUM_DIR/disks"
  sv_disk_identity "$name" "SIM DISK ${name^^}" "SIM$(printf '%s' "$name" | od -An -tx1 | tr -d ' \n')0001"
  sv_medium_mknod "/dev/$name" "$disk_loop"
  sv_medium_links "$name"
}

# Links /dev/disk/by-uuid and /dev/disk/by-label to the partitions of DISK
# (all disks without an argument), from what blkid sees.
sv_medium_links() {
  local disk="${1:-}" node line uuid label
  mkdir -p /dev/disk/by-uuid /dev/disk/by-label
  while read -r _ d node _ _; do
    [ -z "$disk" ] || [ "$d" = "$disk" ] || continue
    uuid=""; label=""
    while IFS= read -r line; do
      case "$line" in UUID=*) uuid="${line#UUID=}" ;; LABEL=*) label="${line#LABEL=}" ;; esac
    done < <(blkid -p -o export "/dev/$node" 2>/dev/null || true)
    [ -n "$uuid" ] && ln -sfn "../../$node" "/dev/disk/by-uuid/$uuid"
    [ -n "$label" ] && [ "${label#*/}" = "$label" ] && ln -sfn "../../$node" "/dev/disk/by-label/$label"
  done < "$SV_MEDIUM_DIR/parts"
  return 0
}

sv_disk_identity() { # NAME MODEL SERIAL
  local name="$1" model="$2" serial="$3"
  touch "$SV_MEDIUM_DIR/identity"
  grep -v "^$name	" "$SV_MEDIUM_DIR/identity" > "$SV_MEDIUM_DIR/identity.new" || true
  printf '%s\t%s\t%s\n' "$name" "$serial" "$model" >> "$SV_MEDIUM_DIR/identity.new"
  mv "$SV_MEDIUM_DIR/identity.new" "$SV_MEDIUM_DIR/identity"
}

sv_disk_dev() { echo "/dev/$1"; }
sv_part_dev() { echo "/dev/$1$2"; }
sv_part_loop() { awk -v n="$1$2" '$3 == n { print $4 }' "$SV_MEDIUM_DIR/parts"; }
sv_part_uuid() { blkid -p -s UUID -o value "/dev/$1$2"; }

sv_medium_detach_all() {
  local dev majmins="" mm mp
  [ -f "$SV_MEDIUM_DIR/parts" ] || return 0
  # Whatever is still mounted from a simulated disk is unmounted first.
  local t
  for dev in $(awk '$1 == "part" { print $4 } $1 == "disk" { print $3 }' "$SV_MEDIUM_DIR/parts" "$SV_MEDIUM_DIR/disks"); do
    t="$(stat -c '%t %T' "$dev" 2>/dev/null)" || continue
    majmins="$majmins $(printf '%d:%d' "0x${t% *}" "0x${t#* }")"
  done
  while read -r mm mp; do
    case " $majmins " in *" $mm "*) umount -l "$mp" 2>/dev/null || true ;; esac
  done < <(awk '{ print $3, $5 }' /proc/self/mountinfo | sort -k2 -r)
  while read -r _ _ _ dev _; do losetup -d "$dev" 2>/dev/null || true; done < "$SV_MEDIUM_DIR/parts"
  while read -r _ _ dev _; do losetup -d "$dev" 2>/dev/null || true; done < "$SV_MEDIUM_DIR/disks"
  : > "$SV_MEDIUM_DIR/parts"
  : > "$SV_MEDIUM_DIR/disks"
  : > "$SV_MEDIUM_DIR/identity"
  rm -rf /dev/disk/by-uuid /dev/disk/by-label
}

# --- presets ----------------------------------------------------------------

sv_medium_preset() {
  local preset="$1" w="$SV_MEDIUM_DIR/trees/$1"
  rm -rf "$w"; mkdir -p "$w"
  local root boot swap data efi optu pv
  case "$preset" in
    standard)
      boot="$(sv_new_uuid)"; root="$(sv_new_uuid)"; swap="$(sv_new_uuid)"; data="$(sv_new_uuid)"; efi="$(sv_new_uuid vfat)"
      cat > "$w/fstab" <<EOF
# /etc/fstab: static file system information.
# <file system> <mount point>   <type>  <options>       <dump>  <pass>
UUID=$root	/	ext4	errors=remount-ro	0	1
UUID=$boot	/boot	ext4	defaults	0	2
UUID=$swap	none	swap	sw	0	0
UUID=$data  /srv/data  xfs  defaults,nofail  0  2
proc /proc proc defaults 0 0
/dev/sr0        /media/cdrom0   udf,iso9660 user,noauto     0       0
EOF
      sv_tree_boot "$w/boot"
      sv_tree_root "$w/root" --hostname web01 --fstab "$w/fstab" --secondary backup2.example.lan
      mkdir -p "$w/data"; echo "data" > "$w/data/readme.txt"
      sv_disk sda "ext4:32:uuid=$boot:label=boot:tree=$w/boot" \
                  "ext4:64:uuid=$root:label=rootfs:tree=$w/root" \
                  "swap:8:uuid=$swap" \
                  "lvm:16:vg=vg_data:lvs=home/ext4,srv/xfs"
      sv_disk sdb "xfs:64:uuid=$data:label=data:tree=$w/data" "vfat:16:uuid=$efi:label=EFI"
      sv_disk_identity sda "SIMTEK SSD 128" "ST128A0042"
      sv_disk_identity sdb "SIMTEK HDD 64" "ST064B0917"
      ;;
    separate-opt)
      root="$(sv_new_uuid)"; optu="$(sv_new_uuid)"
      printf 'UUID=%s / ext4 errors=remount-ro 0 1\nUUID=%s /opt xfs defaults 0 2\n' "$root" "$optu" > "$w/fstab"
      sv_tree_root "$w/root" --hostname db01 --fstab "$w/fstab" --no-opt
      sv_tree_opt "$w/opt"
      sv_disk sda "ext4:64:uuid=$root:label=rootfs:tree=$w/root" "xfs:64:uuid=$optu:label=opt:tree=$w/opt"
      ;;
    no-config|no-master-key)
      root="$(sv_new_uuid)"
      if [ "$preset" = no-config ]; then
        sv_tree_root "$w/root" --hostname app01 --root-uuid "$root" --no-config
      else
        sv_tree_root "$w/root" --hostname app02 --root-uuid "$root" --no-master-key --no-sign-keys
      fi
      sv_disk sda "ext4:64:uuid=$root:tree=$w/root"
      ;;
    hostile)
      root="$(sv_new_uuid)"
      cat > "$w/fstab" <<EOF
UUID=$root / ext4 defaults 0 1
/dev/sda1;touch\${IFS}/tmp/sv-pwned-semicolon /mnt/x ext4 defaults 0 2
\$(touch /tmp/sv-pwned-dollar) /srv ext4 defaults 0 2
\`touch /tmp/sv-pwned-backquote\` /var ext4 defaults 0 2
/dev/sda1|touch\${IFS}/tmp/sv-pwned-pipe /home ext4 defaults 0 2
EOF
      sv_tree_root "$w/root" --hostname 'web$(touch /tmp/sv-pwned-hostname);`id`|x' --fstab "$w/fstab"
      sv_disk sda "ext4:64:uuid=$root:label=\$(id):tree=$w/root"
      ;;
    boot-only)
      boot="$(sv_new_uuid)"
      sv_tree_boot "$w/boot"
      sv_disk sda "ext4:32:uuid=$boot:label=boot:tree=$w/boot" "swap:8"
      ;;
    lvm)
      root="$(sv_new_uuid)"
      sv_tree_root "$w/root" --hostname lvm01 --root-uuid "$root"
      sv_disk sda "ext4:64:uuid=$root:tree=$w/root" "lvm:16:vg=vg0:lvs=root/ext4,swap/swap"
      sv_disk sdb "lvm:16:vg=vg1:lvs=data/xfs" "lvm:16"
      ;;
    empty)
      sv_disk sda
      ;;
    *) sv_medium_fail "unknown preset $preset"; return 1 ;;
  esac
  SV_MEDIUM_ROOT_UUID="$root"
  export SV_MEDIUM_ROOT_UUID
}
