#!/usr/bin/env bash
# Makes the boot test's virtual disks in CACHE (qcow2 base images; each test
# run puts a fresh overlay on them):
#   disk1.qcow2  a Debian 12 system as installed on a client: GPT, 1 BIOS boot,
#                2 /boot ext4, 3 LVM PV of vg_web01 (root ext4, swap); fstab by
#                UUID and by /dev/mapper name; the backup client's
#                configuration, master key and signature keys (0600).
#   disk2.qcow2  the restore target (an NVMe disk in the test): GPT, 1 LVM PV of
#                vg_nvme (data ext4, logs ext4).
#   disks.env    the UUIDs and names the test checks against.
# Nothing on the host is mounted: the system comes from mmdebstrap (this
# machine's apt sources) as a tar, and the partitioning, LVM and file systems
# are made by a helper guest (the same system's kernel, its tree as an ext4
# image from mke2fs -d) under QEMU, which powers off when done.
# Usage: make-disks.sh CACHE
set -euo pipefail
cache="$1"
here="$(cd "$(dirname "$0")" && pwd)"
stamp_text="$(cat "$here/make-disks.sh" "$here/disk-helper-init.sh" | sha256sum | cut -c1-16)"
mkdir -p "$cache"
cd "$cache"

if [ -f disks.stamp ] && [ "$(cat disks.stamp)" = "$stamp_text" ] \
   && [ -f disk1.qcow2 ] && [ -f disk2.qcow2 ] && [ -f disks.env ]; then
  echo "make-disks: cached disks in $cache"
  exit 0
fi
rm -f disks.stamp disk1.qcow2 disk2.qcow2 disks.env

fail() { echo "make-disks: $*" >&2; exit 1; }
for tool in mmdebstrap qemu-system-x86_64 qemu-img mke2fs; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps.sh installs it)"
done

# 1. The installed system. mmdebstrap reads this machine's apt sources; a
# source that cannot be reached fails (bounded by timeout, never a hang).
# (The output name does not end in .tar, so the format is given: mmdebstrap
# would otherwise write a directory.)
if [ ! -f base.tar ] || [ ! -s base.tar ]; then
  rm -rf base.tar base.tar.part
  echo "make-disks: mmdebstrap (a few minutes; up to 20 on a busy machine)"
  timeout 1800 mmdebstrap --mode=unshare --variant=minbase --format=tar \
    --include=systemd-sysv,udev,linux-image-amd64,lvm2,fdisk,initramfs-tools,zstd \
    bookworm base.tar.part > mmdebstrap.log 2>&1 \
    || { tail -20 mmdebstrap.log >&2; fail "mmdebstrap failed (log: $cache/mmdebstrap.log)"; }
  mv base.tar.part base.tar
fi

rm -rf tree && mkdir tree
tar -C tree --numeric-owner -xpf base.tar

uuid() { cat /proc/sys/kernel/random/uuid; }
boot_uuid="$(uuid)"; root_uuid="$(uuid)"; swap_uuid="$(uuid)"
machine_id="$(uuid | tr -d -)"

# What a real client leaves behind: identity, fstab, the client's settings
# and keys.
echo web01 > tree/etc/hostname
printf '127.0.0.1\tlocalhost\n127.0.1.1\tweb01\n' > tree/etc/hosts
echo "$machine_id" > tree/etc/machine-id
cat > tree/etc/fstab <<EOF
# /etc/fstab: static file system information.
# <file system> <mount point> <type> <options> <dump> <pass>
/dev/mapper/vg_web01-root /               ext4    errors=remount-ro 0       1
UUID=$boot_uuid /boot           ext4    defaults        0       2
/dev/mapper/vg_web01-swap none            swap    sw              0       0
EOF
mkdir -p tree/opt/sarvelin/etc tree/opt/sarvelin/keys tree/opt/sarvelin/bin tree/opt/sarvelin/log
chmod 0700 tree/opt/sarvelin/keys
cat > tree/opt/sarvelin/etc/config.file <<'EOF'
# Sarvelin client settings
node client
who-is-primary-server backup.example.lan
logfile /opt/sarvelin/log/Sarvelin.log
client-inet-interface eth0
use-local-backup-directory /var/sarvelin_tmp
parallelizm 4
svd_algorithm sha2
svd_block_size 16384
svd_hash_length 256
digital-signature yes
digital-sign-hash sha256
EOF
head -c 32 /dev/urandom > tree/opt/sarvelin/keys/master-key
{ echo "-----BEGIN PRIVATE KEY-----"; head -c 48 /dev/urandom | base64; echo "-----END PRIVATE KEY-----"; } \
  > tree/opt/sarvelin/keys/secret-key.pem
{ echo "-----BEGIN PUBLIC KEY-----"; head -c 32 /dev/urandom | base64; echo "-----END PUBLIC KEY-----"; } \
  > tree/opt/sarvelin/keys/public-key.pem
chmod 0600 tree/opt/sarvelin/etc/config.file tree/opt/sarvelin/keys/*
echo "client installed $(date -u +%F)" > tree/opt/sarvelin/log/Sarvelin.log
mkdir -p tree/srv/data && echo "application data" > tree/srv/data/readme.txt

tar -C tree --numeric-owner -cf installed.tar .

# 2. The helper guest: this very tree, with an init that builds the disks.
kernel="$(ls tree/boot/vmlinuz-* | head -1)"; initrd="$(ls tree/boot/initrd.img-* | head -1)"
[ -f "$kernel" ] && [ -f "$initrd" ] || fail "no kernel or initrd in the mmdebstrap tree"
cp "$kernel" helper-vmlinuz; cp "$initrd" helper-initrd
{
  echo "BOOT_UUID=$boot_uuid"; echo "ROOT_UUID=$root_uuid"; echo "SWAP_UUID=$swap_uuid"
} > tree/sv-disks.env
install -m 0755 "$here/disk-helper-init.sh" tree/sv-disk-helper
rm -f helper-root.img
mke2fs -q -t ext4 -d tree -L helper helper-root.img 2G
rm -rf tree

qemu-img create -q -f qcow2 disk1.qcow2.part 4G
qemu-img create -q -f qcow2 disk2.qcow2.part 1G
echo "make-disks: helper guest partitions and fills the disks (TCG, a few minutes)"
start=$SECONDS
timeout 1200 qemu-system-x86_64 -accel tcg -smp 2 -m 1024 -nographic -no-reboot \
  -kernel helper-vmlinuz -initrd helper-initrd \
  -append "root=/dev/vda rw init=/sv-disk-helper console=ttyS0 panic=-1 quiet" \
  -drive file=helper-root.img,format=raw,if=virtio \
  -drive file=disk1.qcow2.part,format=qcow2,if=virtio \
  -drive file=disk2.qcow2.part,format=qcow2,if=virtio \
  -drive file=installed.tar,format=raw,if=virtio,readonly=on \
  -serial file:helper-serial.log -monitor none -display none \
  || true
grep -q '^SV-DISKS-DONE' helper-serial.log \
  || { tail -40 helper-serial.log >&2; fail "the helper guest did not finish (log: $cache/helper-serial.log)"; }
echo "make-disks: helper guest took $((SECONDS - start)) s"
grep '^SV-DISKS-' helper-serial.log | sed 's/^SV-DISKS-//' | grep -v '^DONE' > disks.env.part || true
{ echo "BOOT_UUID=$boot_uuid"; echo "ROOT_UUID=$root_uuid"; echo "SWAP_UUID=$swap_uuid"
  echo "MACHINE_ID=$machine_id"; cat disks.env.part; } > disks.env
rm -f disks.env.part helper-root.img installed.tar
mv disk1.qcow2.part disk1.qcow2
mv disk2.qcow2.part disk2.qcow2
echo "$stamp_text" > disks.stamp
echo "make-disks: done"
