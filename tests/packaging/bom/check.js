// Checks a Windows bill of materials against the CycloneDX 1.6 schema, offline, and against the
// unpacked package it describes. Usage: node check.js BOM_FILE PACKAGE_FOLDER QT_SOURCE_VERSION
'use strict'
const fs = require('fs')
const path = require('path')
const crypto = require('crypto')
const CDX = require('@cyclonedx/cyclonedx-library')

const [bomFile, folder, qtSourceVersion] = process.argv.slice(2)
const failures = []
const fail = (message) => failures.push(message)

function filesUnder (dir, prefix = '') {
  return fs.readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const relative = prefix + entry.name
    return entry.isDirectory()
      ? filesUnder(path.join(dir, entry.name), relative + '/')
      : [relative]
  })
}
const sha256 = (file) => crypto.createHash('sha256').update(fs.readFileSync(file)).digest('hex')

// The schema version, as the library names its versions.
const SCHEMA_VERSION = '1.6'

async function main () {
  const text = fs.readFileSync(bomFile, 'utf8')
  const validator = new CDX.Validation.JsonValidator(SCHEMA_VERSION)
  const invalid = await validator.validate(text)
  if (invalid !== null) fail('not valid CycloneDX 1.6: ' + JSON.stringify(invalid, null, 1))
  const bom = JSON.parse(text)
  const program = bom.metadata.component
  const byLocation = new Map()
  for (const c of [program, ...bom.components]) {
    for (const o of c.evidence?.occurrences ?? []) byLocation.set(o.location, c)
  }

  // Every program file and guide shipped, and every component, with the hash of the file in the
  // zip.
  const shipped = filesUnder(folder).filter((f) => /\.(dll|exe|qm|html)$/i.test(f))
  for (const file of shipped) {
    const c = byLocation.get(file)
    if (c === undefined) { fail(`${file} is in the zip but not in the BOM`); continue }
    const hash = c.hashes?.find((h) => h.alg === 'SHA-256')?.content
    if (hash !== sha256(path.join(folder, file))) fail(`${file}: SHA-256 ${hash} is not the file's`)
    for (const field of ['name', 'version', 'supplier', 'licenses']) {
      if (!c[field]) fail(`${file} has no ${field}`)
    }
    // Others' files name the Debian source they were built from; the program and its guides are
    // the project's own, under its licence.
    const own = c === program || (c.type === 'file' && file.endsWith('.html'))
    if (own && !c.licenses.some((l) => l.license?.id === 'MIT')) fail(`${file} is not under MIT`)
    if (!own && !/^pkg:deb\/debian\/[^@]+@[^?]+\?arch=source$/.test(c.purl ?? '')) {
      fail(`${file} names no Debian source package: ${c.purl}`)
    }
  }
  for (const location of byLocation.keys()) {
    if (!shipped.includes(location)) fail(`the BOM names ${location}, which the zip does not hold`)
  }

  // Qt, as the notices name its source, with the identifiers scanners look it up by.
  const qtPurl = `pkg:deb/debian/qt6-base@${encodeURIComponent(qtSourceVersion)}?arch=source`
  const qtCpe = `cpe:2.3:a:qt:qt:${qtSourceVersion.split('+')[0]}:*:*:*:*:*:*:*`
  for (const file of ['Qt6Core.dll', 'Qt6Gui.dll', 'Qt6Widgets.dll', 'platforms/qwindows.dll']) {
    const c = byLocation.get(file)
    if (c?.purl !== qtPurl) fail(`${file}: purl ${c?.purl}, not ${qtPurl}`)
    if (c?.cpe !== qtCpe) fail(`${file}: CPE ${c?.cpe}, not ${qtCpe}`)
  }

  // What uses what: every reference resolves, and the links the program stands on are there.
  const refs = new Set([program, ...bom.components].map((c) => c['bom-ref']))
  const uses = new Map(bom.dependencies.map((d) => [d.ref, d.dependsOn ?? []]))
  for (const [ref, list] of uses) {
    for (const r of [ref, ...list]) if (!refs.has(r)) fail(`dependency on an unknown ${r}`)
  }
  const expected = {
    [program['bom-ref']]: ['Qt6Core.dll', 'Qt6Gui.dll', 'Qt6Widgets.dll', 'libzip.dll'],
    'Qt6Gui.dll': ['Qt6Core.dll', 'platforms/qwindows.dll'],
    'Qt6Core.dll': ['zlib1.dll', 'libstdc++-6.dll'],
    'libzip.dll': ['zlib1.dll']
  }
  for (const [ref, list] of Object.entries(expected)) {
    for (const r of list) if (!(uses.get(ref) ?? []).includes(r)) fail(`${ref} does not use ${r}`)
  }

  if (failures.length) {
    for (const f of failures) console.error('FAIL: ' + f)
    process.exit(1)
  }
  console.log(`bill of materials: valid CycloneDX 1.6, ${bom.components.length} components, ` +
    `${shipped.length} files hashed, ${bom.dependencies.length} dependency entries`)
}
main().catch((e) => { console.error(e); process.exit(1) })
